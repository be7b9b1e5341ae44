/*
 * Implements an indexed list of text lines that reports its changes through OnChange. Methods
 * taking an index validate it through Check before touching the lines, and mutators call Changed
 * after the edit, so a handler sees the finished list.
 */
#include "platform/ui/string_list.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace ui {

// The limit is inclusive: Count() - 1 for an existing line, Count() for an insertion point. On an
// empty list the former is -1, so every index throws.
void StringList::Check(int index, int limit) const {
  if (index < 0 || index > limit) throw rtl::Exception("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& StringList::operator[](int index) const {
  Check(index, Count() - 1);
  return lines_[static_cast<size_t>(index)];
}

void StringList::Changed() {
  if (OnChange) OnChange();
}

void StringList::Add(std::string line) {
  lines_.push_back(std::move(line));
  Changed();
}

void StringList::Insert(int index, std::string line) {
  Check(index, Count());
  lines_.insert(lines_.begin() + index, std::move(line));
  Changed();
}

void StringList::Delete(int index) {
  Check(index, Count() - 1);
  lines_.erase(lines_.begin() + index);
  Changed();
}

void StringList::Set(int index, std::string line) {
  Check(index, Count() - 1);
  lines_[static_cast<size_t>(index)] = std::move(line);
  Changed();
}

void StringList::Clear() {
  // Clearing an empty list changes nothing, so OnChange stays quiet.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

int StringList::IndexOf(std::string_view line) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (rtl::SameText(lines_[i], line)) return static_cast<int>(i);
  return -1;
}

std::string StringList::Text() const {
  std::string out;
  // The last line gets its line break too.
  for (const std::string& l : lines_) out += l + "\r\n";
  return out;
}

void StringList::SetText(std::string_view text) { Assign(rtl::SplitLines(text)); }

void StringList::Assign(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Changed();
}

}  // namespace ui
