// StringList: the lines of a memo and the items of list controls.
// OnChange runs after every change; the owning control follows it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class StringList {
 public:
  StringList() = default;
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  // Throws rtl::Exception "List index out of bounds (n)" outside 0..Count()-1.
  const std::string& operator[](int index) const;
  const std::vector<std::string>& Lines() const { return lines_; }

  void Add(std::string line);
  void Insert(int index, std::string line);  // 0..Count()
  void Delete(int index);
  void Set(int index, std::string line);
  void Clear();
  int IndexOf(std::string_view line) const;  // ASCII case ignored; -1 when absent

  // Every line followed by CRLF, as the original runtime gives it.
  std::string Text() const;
  // Breaks at CRLF, LF or CR and replaces every line.
  void SetText(std::string_view text);
  void Assign(std::vector<std::string> lines);

  std::function<void()> OnChange;

 private:
  void Check(int index, int limit) const;
  void Changed();
  std::vector<std::string> lines_;
};

}  // namespace ui
