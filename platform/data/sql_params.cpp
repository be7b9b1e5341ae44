/*
 * Reads SQL text by a light character scan, without parsing its grammar. Scan steps over quoted
 * text and comments and gives the remaining positions to a callback, which returns where to
 * continue; the bind reader and the keyword reader are two such callbacks. The placeholder check
 * has its own loop, where a quote counts as statement text and ends the search.
 */
#include "platform/data/sql_params.h"

#include "platform/rtl/text.h"

namespace data {
namespace {

// Bytes from 0x80 up count as name characters, so an accented letter in UTF-8 does not cut a name
// in two.
bool IsNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || u >= 0x80;
}

// Walks the text, calling `code` for each stretch outside strings, quoted
// names and comments. Returns at the end or at an unterminated construct.
template <typename Code>
void Scan(std::string_view s, Code code) {
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      for (;;) {
        if (j >= n) return;
        if (s[j] == c) {
          // A doubled quote stays inside the string: in 'it''s' the scan jumps both middle quotes
          // and closes at the last one.
          if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
          break;
        }
        ++j;
      }
      i = j + 1;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      size_t j = s.find_first_of("\r\n", i);
      if (j == std::string_view::npos) return;
      i = j;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t j = s.find("*/", i + 2);
      if (j == std::string_view::npos) return;
      i = j + 2;
    } else {
      // The callback must return an index beyond i, or the loop would never end.
      i = code(i);
    }
  }
}

}  // namespace

std::vector<std::string> ParseSqlParams(std::string_view s) {
  std::vector<std::string> names;
  auto add = [&](std::string name) {
    if (name.empty()) return;
    for (const auto& n : names)
      if (rtl::SameText(n, name)) return;
    names.push_back(std::move(name));
  };
  Scan(s, [&](size_t i) -> size_t {
    if (s[i] != ':') return i + 1;
    size_t n = s.size();
    if (i + 1 >= n) return i + 1;
    char next = s[i + 1];
    if (next == ':') return i + 2;  // a literal colon pair
    if (next == '"') {
      size_t end = s.find('"', i + 2);
      if (end == std::string_view::npos) return n;
      add(std::string(s.substr(i + 2, end - i - 2)));
      return end + 1;
    }
    size_t j = i + 1;
    while (j < n && IsNameChar(s[j])) ++j;
    // For ":=" no name character follows the colon, so j stays at i + 1, the empty name is dropped
    // and the scan resumes at '='.
    add(std::string(s.substr(i + 1, j - i - 1)));
    return j;
  });
  return names;
}

bool IsOnlyComments(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      size_t j = s.find_first_of("\r\n", i);
      if (j == std::string_view::npos) return true;
      i = j;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t j = s.find("*/", i + 2);
      if (j == std::string_view::npos) return true;
      i = j + 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string FirstKeyword(std::string_view s) {
  std::string word;
  bool done = false;
  Scan(s, [&](size_t i) -> size_t {
    if (done) return s.size();
    size_t j = i;
    while (j < s.size() && IsNameChar(s[j])) ++j;
    if (j > i) {
      word = rtl::UpperCase(s.substr(i, j - i));
      done = true;
      // Returning the text's length ends Scan at the first word.
      return s.size();
    }
    return i + 1;
  });
  return word;
}

}  // namespace data
