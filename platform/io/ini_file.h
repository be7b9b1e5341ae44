// INI files as the original runtime reads and writes them: "[section]" lines,
// "key=value" lines, ';' comment lines.
//
// Reading: section and key names compare without regard to ASCII case and
// are trimmed; the first of several equal keys wins; a value is trimmed and
// loses one pair of enclosing quotes ('x' or "x"). A file that is not valid
// UTF-8 is taken as Windows-1252 (files written by the old programs); a UTF-8
// byte-order mark is skipped. A missing or unreadable file reads as empty.
//
// Writing: every Write/Erase/Delete rewrites the whole file at once (through
// a temporary file and a rename), in UTF-8, keeping the other lines, their
// comments and the file's line breaks (CRLF for a new file). A failure throws
// rtl::Exception naming the file. An object made by FromText never writes.
//
// Paths are Linux paths; mapping the old programs' "C:\..." names is not
// this unit's business. One object per use; it reads the file when made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace io {

class IniFile {
 public:
  explicit IniFile(std::string path);
  static IniFile FromText(std::string_view text);

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal, or hexadecimal after "0x"; def when absent or not a number.
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;  // 0 is false
  // With the library's decimal separator; def when absent or not a number.
  double ReadFloat(std::string_view section, std::string_view key, double def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" / "0"

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadSections() const;  // in file order, each once
  std::vector<std::string> ReadSection(std::string_view section) const;  // its keys, in order
  std::vector<std::string> ReadSectionValues(std::string_view section) const;  // "key=value" lines

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 private:
  IniFile() = default;
  void Parse(std::string_view text);
  void Save() const;
  // Index of the section's header line, or -1.
  int FindSection(std::string_view section) const;
  // Index of the key's line in the section starting at header `sec`, or -1.
  int FindKey(int sec, std::string_view key) const;
  int SectionEnd(int sec) const;  // index after the section's last line
  // The key=value lines of a section, in order, as views into lines_.
  std::vector<std::pair<std::string_view, std::string_view>> Entries(std::string_view section) const;

  std::string path_;
  bool writable_ = false;
  std::string line_break_ = "\r\n";
  std::vector<std::string> lines_;
};

}  // namespace io
