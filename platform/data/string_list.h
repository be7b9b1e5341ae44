// StringList: an ordered list of text lines, the shape in which queries keep
// their SQL and databases their "NAME=value" parameters.
//
// Owners watch it through two hooks: `OnChanging` runs before a change and
// may throw to refuse it (a connected database refuses new parameters);
// `OnChange` runs after it. Between BeginUpdate and EndUpdate the hooks run
// once, at the first change and at the final EndUpdate.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class StringList {
 public:
  StringList() = default;
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;  // throws rtl::Exception out of range
  const std::vector<std::string>& Lines() const { return lines_; }

  void Add(std::string line);
  void Insert(int index, std::string line);  // 0..Count()
  void Delete(int index);
  void Set(int index, std::string line);
  void Clear();
  // Exact line, compared without regard to ASCII case; -1 when absent.
  int IndexOf(std::string_view line) const;

  // Lines joined, each followed by CRLF, as the original runtime's text.
  std::string Text() const;
  // Breaks at CRLF, LF or CR; replaces every line.
  void SetText(std::string_view text);
  void Assign(const StringList& other);
  void Assign(std::vector<std::string> lines);

  // Replaces every line with the file's. A byte-order mark (UTF-8, UTF-16
  // LE or BE) selects the encoding, otherwise the bytes are Windows-1252;
  // lines break at CRLF, LF or a lone CR. Throws rtl::Exception
  // "Cannot open file "<path>". <reason>" and leaves the lines as they were.
  void LoadFromFile(const std::string& path);
  // Writes the lines in Windows-1252 (a character it lacks becomes '?'),
  // each followed by CRLF, the last one too. Atomic: a new file is written
  // and flushed to disk in the same folder, then renamed over `path` (a
  // symbolic link is followed; an existing file's mode is kept). On any
  // failure the new file is removed, `path` stays as it was, and
  // rtl::Exception "Cannot create file "<path>". <reason>" is thrown.
  void SaveToFile(const std::string& path) const;

  // "NAME=value" lines. Names compare without regard to ASCII case.
  int IndexOfName(std::string_view name) const;
  std::string Value(std::string_view name) const;  // "" when absent
  // Replaces the line of that name, or adds one; an empty value removes it.
  void SetValue(std::string_view name, std::string_view value);
  std::string Name(int index) const;  // text before the first '='
  std::string ValueFromIndex(int index) const;

  void BeginUpdate();
  void EndUpdate();

  std::function<void()> OnChanging;
  std::function<void()> OnChange;

 private:
  void Changing();
  void Changed();

  std::vector<std::string> lines_;
  int update_count_ = 0;
  bool changed_in_update_ = false;
};

}  // namespace data
