#include "platform/data/string_list.h"

#include <fmt/format.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {

const std::string& StringList::operator[](int index) const {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  return lines_[index];
}

void StringList::Changing() {
  if (update_count_ > 0 && changed_in_update_) return;
  if (OnChanging) OnChanging();
  if (update_count_ > 0) changed_in_update_ = true;
}

void StringList::Changed() {
  if (update_count_ > 0) return;
  if (OnChange) OnChange();
}

void StringList::Add(std::string line) {
  Changing();
  lines_.push_back(std::move(line));
  Changed();
}

void StringList::Insert(int index, std::string line) {
  if (index < 0 || index > Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void StringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_.erase(lines_.begin() + index);
  Changed();
}

void StringList::Set(int index, std::string line) {
  if (index < 0 || index >= Count()) throw rtl::Exception(fmt::format("List index out of bounds ({})", index));
  Changing();
  lines_[index] = std::move(line);
  Changed();
}

void StringList::Clear() {
  if (lines_.empty()) return;
  Changing();
  lines_.clear();
  Changed();
}

int StringList::IndexOf(std::string_view line) const {
  for (int i = 0; i < Count(); ++i)
    if (rtl::SameText(lines_[i], line)) return i;
  return -1;
}

std::string StringList::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

void StringList::SetText(std::string_view text) { Assign(rtl::SplitLines(text)); }

void StringList::Assign(const StringList& other) {
  if (&other == this) return;
  Assign(other.lines_);
}

void StringList::Assign(std::vector<std::string> lines) {
  Changing();
  lines_ = std::move(lines);
  Changed();
}

int StringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    auto eq = lines_[i].find('=');
    if (eq != std::string::npos && rtl::SameText(std::string_view(lines_[i]).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string StringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void StringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = fmt::format("{}={}", name, value);
  if (i >= 0)
    Set(i, std::move(line));
  else
    Add(std::move(line));
}

std::string StringList::Name(int index) const {
  const std::string& l = (*this)[index];
  auto eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(0, eq);
}

std::string StringList::ValueFromIndex(int index) const {
  const std::string& l = (*this)[index];
  auto eq = l.find('=');
  return eq == std::string::npos ? std::string() : l.substr(eq + 1);
}

void StringList::BeginUpdate() { ++update_count_; }

void StringList::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0 && changed_in_update_) {
    changed_in_update_ = false;
    Changed();
  }
}

}  // namespace data
