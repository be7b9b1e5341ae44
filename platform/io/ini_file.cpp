/*
 * Keeps an INI file as a list of text lines and answers each question by scanning them, with no
 * separate index. Reads find the section header, then the key between it and the next header, and
 * clean the value at the end. Writes go through the same lookups, change or insert single lines
 * and then save the whole list, which is how comments and unknown lines survive. Sections and keys
 * are passed around as line indexes, and these hold just until a line is inserted or erased.
 */
#include "platform/io/ini_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace io {
namespace {

bool ValidUtf8(std::string_view s) {
  for (size_t i = 0, len = 0; i < s.size(); i += len)
    if (rtl::DecodeChar(s, i, len) == rtl::kNotUtf8) return false;
  return true;
}

// Control characters count as blanks too. The cast matters where char is signed: bytes from 0x80
// up would be negative there, compare below ' ' and be cut off the ends of UTF-8 text.
std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// "[name]" (blanks around allowed): the name, else false.
bool SectionName(std::string_view line, std::string_view& name) {
  std::string_view t = TrimView(line);
  if (t.size() < 2 || t.front() != '[') return false;
  // The first ']' closes the name and what follows is ignored: "[ Port 1 ] old" gives "Port 1".
  // "[]" is a header with an empty name.
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = TrimView(t.substr(1, close - 1));
  return true;
}

// "key=value": the trimmed key and raw value, else false (comments too).
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimView(line);
  if (t.empty() || t.front() == ';') return false;
  // The first '=' splits, so "a=b=c" is key "a" with value "b=c". A line such as "=x" has no key
  // and is refused.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimView(t.substr(0, eq));
  value = t.substr(eq + 1);
  return !key.empty();
}

std::string CleanValue(std::string_view raw) {
  std::string_view v = TrimView(raw);
  // Blanks inside the quotes survive, as trimming came first: " 'a ' " gives "a ". The size test
  // keeps a lone quote from matching itself.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)), writable_(true) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::ostringstream buf;
  buf << in.rdbuf();
  Parse(buf.str());
}

IniFile IniFile::FromText(std::string_view text) {
  // writable_ stays false here, so later writes change the lines in memory and Save returns at
  // once.
  IniFile f;
  f.Parse(text);
  return f;
}

void IniFile::Parse(std::string_view raw) {
  std::string text;
  // The mark has to go first: its bytes are not blanks, so a header on the first line would not
  // begin with '[' and would be missed.
  if (raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
  // Decided for the text as a whole: a single invalid sequence has all of it converted from
  // Windows-1252.
  text = ValidUtf8(raw) ? std::string(raw) : rtl::Cp1252ToUtf8(raw);
  // One CRLF anywhere keeps CRLF, and so does text without any break. Save uses this one break for
  // all lines, so a file with mixed breaks becomes uniform.
  if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos) line_break_ = "\n";
  lines_ = rtl::SplitLines(text);
}

int IniFile::FindSection(std::string_view section) const {
  std::string_view want = TrimView(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i], name) && rtl::SameText(name, want)) return static_cast<int>(i);
  }
  return -1;
}

// Gives an exclusive end: the next header's index, or the line count for the last section.
// Comments and blank lines before the next header belong to this section.
int IniFile::SectionEnd(int sec) const {
  size_t i = static_cast<size_t>(sec) + 1;
  std::string_view name;
  while (i < lines_.size() && !SectionName(lines_[i], name)) ++i;
  return static_cast<int>(i);
}

int IniFile::FindKey(int sec, std::string_view key) const {
  std::string_view want = TrimView(key);
  int end = SectionEnd(sec);
  for (int i = sec + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines_[static_cast<size_t>(i)], k, v) && rtl::SameText(k, want)) return i;
  }
  return -1;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  int sec = FindSection(section);
  if (sec < 0) return std::string(def);
  int line = FindKey(sec, key);
  if (line < 0) return std::string(def);
  std::string_view k, v;
  KeyValue(lines_[static_cast<size_t>(line)], k, v);
  // A key that is present but empty gives "", not def; def stands for a missing section or key.
  return CleanValue(v);
}

int64_t IniFile::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
  // StrToIntDef reads "0x1F" (and "$1F") as hexadecimal.
  return rtl::StrToIntDef(rtl::Trim(ReadString(section, key, "")), def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // The default travels as 1 or 0, so text that is not a number, such as "yes", also gives def.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  std::string s = ReadString(section, key, "");
  if (s.empty()) return def;
  return rtl::StrToFloatDef(s, def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // The value is stored as given, without added quotes. Reading trims it and strips one enclosing
  // pair, so a value with outer blanks or quotes comes back without them unless the caller wraps
  // it in another pair.
  std::string entry = std::string(TrimView(key)) + "=" + std::string(value);
  int sec = FindSection(section);
  if (sec < 0) {
    if (!lines_.empty() && !TrimView(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(TrimView(section)) + "]");
    lines_.push_back(entry);
  } else {
    int line = FindKey(sec, key);
    if (line >= 0) {
      lines_[static_cast<size_t>(line)] = entry;
    } else {
      // After the section's last non-blank line, so a blank separator stays.
      int at = SectionEnd(sec);
      while (at > sec + 1 && TrimView(lines_[static_cast<size_t>(at - 1)]).empty()) --at;
      // With the lines "[A]", "x=1", "", "[B]", the end of A is 3 and steps back over the blank to
      // 2, so the entry lands right below "x=1". The loop stops at the header even if the section
      // is all blank.
      lines_.insert(lines_.begin() + at, entry);
    }
  }
  Save();
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, rtl::IntToStr(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  int sec = FindSection(section);
  return sec >= 0 && FindKey(sec, key) >= 0;
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    std::string_view name;
    if (!SectionName(line, name)) continue;
    bool seen = false;
    // Names that differ in ASCII case alone count as one, and the spelling met first is kept.
    for (const std::string& s : out) seen = seen || rtl::SameText(s, name);
    if (!seen) out.emplace_back(name);
  }
  return out;
}

// The views point into lines_, so they must be used or copied before a write changes it. Repeated
// keys are all listed, and values are still raw; ReadSectionValues cleans them.
std::vector<std::pair<std::string_view, std::string_view>> IniFile::Entries(std::string_view section) const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  int sec = FindSection(section);
  if (sec < 0) return out;
  int end = SectionEnd(sec);
  for (int i = sec + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines_[static_cast<size_t>(i)], k, v)) out.emplace_back(k, v);
  }
  return out;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  for (auto [k, v] : Entries(section)) out.emplace_back(k);
  return out;
}

std::vector<std::string> IniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> out;
  for (auto [k, v] : Entries(section)) out.push_back(std::string(k) + "=" + CleanValue(v));
  return out;
}

void IniFile::EraseSection(std::string_view section) {
  int sec = FindSection(section);
  if (sec < 0) return;
  // Takes the header and everything up to the next one, comments included. A later section of the
  // same name stays and is then the one found.
  lines_.erase(lines_.begin() + sec, lines_.begin() + SectionEnd(sec));
  Save();
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  int sec = FindSection(section);
  if (sec < 0) return;
  int line = FindKey(sec, key);
  if (line < 0) return;
  // Removes the first match; a repeated key further down then becomes the one that reads return.
  lines_.erase(lines_.begin() + line);
  Save();
}

void IniFile::Save() const {
  if (!writable_) return;
  std::string text;
  for (const std::string& line : lines_) text += line + line_break_;
  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the old file in one step.
  const std::string tmp = path_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Flushing here brings out a write error, such as a full disk, while the old file is still in
    // place. The block then closes the stream before the rename.
    if (!out || !(out << text) || !out.flush()) {
      std::remove(tmp.c_str());
      throw rtl::Exception("Unable to write to " + path_);
    }
  }
  if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw rtl::Exception("Unable to write to " + path_);
  }
}

}  // namespace io
