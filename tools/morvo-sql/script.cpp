/*
 * Cuts a script into statements in one pass over its characters, and prints query results as
 * tab-separated text. SplitScript gathers the current statement in a Pending, whose first word
 * decides whether ';' ends it; flush hands it to the output and starts a new one. Comments and
 * quoted parts are copied whole, so marks inside them end nothing. FormatResult builds on
 * FormatCell, which escapes text so that tabs and line feeds in the data aren't taken for
 * separators.
 */
#include "tools/morvo-sql/script.h"

#include <fmt/format.h>

#include "platform/db/cell_text.h"

namespace morvo_sql {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up count as word characters, so a UTF-8 letter right after BEGIN makes a longer
// word and no block.
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

// The statement so far, with what we know about it.
struct Pending {
  std::string text;
  int line = 0;
  bool significant = false;  // holds more than blanks and comments
  std::string first_word;    // upper case
  bool word_done = false;

  bool IsBlock() const { return first_word == "BEGIN" || first_word == "DECLARE"; }
};

std::string TrimBlanks(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::vector<Statement> SplitScript(std::string_view script) {
  std::vector<Statement> out;
  Pending p;
  int line = 1;
  bool at_line_start = true;

  // p is reset even when nothing is pushed, so comments before a lone ';' don't run into the next
  // statement.
  auto flush = [&] {
    if (p.significant) out.push_back(Statement{TrimBlanks(p.text), p.line});
    p = Pending{};
  };
  auto note = [&](char c) {
    // First word of the statement (outside comments), to spot blocks.
    if (!p.significant && IsBlank(c)) return;
    if (!p.significant) p.line = line;
    p.significant = true;
    if (!p.word_done) {
      if (IsWordChar(c)) p.first_word += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      else p.word_done = true;
    }
  };

  size_t i = 0;
  while (i < script.size()) {
    // A line of only '/' ends the statement (a block's end).
    if (at_line_start) {
      // Newlines inside quotes and block comments are passed over below without setting
      // at_line_start, so a '/' line in there ends nothing.
      size_t e = script.find('\n', i);
      std::string_view l = script.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i);
      if (TrimBlanks(l) == "/") {
        flush();
        i = e == std::string_view::npos ? script.size() : e + 1;
        ++line;
        continue;
      }
      at_line_start = false;
    }
    char c = script[i];
    if (c == '\n') {
      p.text += c;
      if (p.significant) p.word_done = true;
      ++line;
      at_line_start = true;
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
      size_t e = script.find('\n', i);
      if (e == std::string_view::npos) e = script.size();
      p.text.append(script.substr(i, e - i));
      p.word_done = p.word_done || p.significant;
      i = e;
      continue;
    }
    if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
      size_t e = script.find("*/", i + 2);
      e = e == std::string_view::npos ? script.size() : e + 2;
      for (size_t k = i; k < e; ++k)
        if (script[k] == '\n') ++line;
      p.text.append(script.substr(i, e - i));
      p.word_done = p.word_done || p.significant;
      i = e;
      continue;
    }
    if (c == '\'' || c == '"') {
      // Must come before the loop below moves line, so that a statement opening with a quote gets
      // the line of that quote.
      note(c);
      // Through the closing quote; a doubled quote stays inside.
      size_t k = i + 1;
      for (; k < script.size(); ++k) {
        if (script[k] == '\n') ++line;
        if (script[k] == c) {
          if (k + 1 < script.size() && script[k + 1] == c) {
            ++k;
            continue;
          }
          break;
        }
      }
      size_t e = k < script.size() ? k + 1 : script.size();
      p.text.append(script.substr(i, e - i));
      i = e;
      continue;
    }
    if (c == ';' && !p.IsBlock()) {
      flush();
      ++i;
      continue;
    }
    note(c);
    p.text += c;
    ++i;
  }
  flush();
  return out;
}

std::string FormatCell(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::String: {
      std::string hex = "\\x";
      // Unsigned, so that bytes from 0x80 up don't format as negative numbers.
      for (unsigned char c : v.AsString()) hex += fmt::format("{:02x}", c);
      return hex;
    }
    case rtl::VarType::OleStr:
    case rtl::VarType::UString: {
      std::string out;
      for (char c : v.AsString()) {
        switch (c) {
          case '\\': out += "\\\\"; break;
          case '\t': out += "\\t"; break;
          case '\n': out += "\\n"; break;
          case '\r': out += "\\r"; break;
          default: out += c;
        }
      }
      return out;
    }
    default:
      return db::CellText(v, "");
  }
}

std::string FormatResult(const db::Result& r) {
  if (r.columns.empty()) return "";
  std::string out;
  for (size_t i = 0; i < r.columns.size(); ++i) out += (i ? "\t" : "") + r.columns[i].name;
  out += '\n';
  for (const auto& row : r.rows) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? "\t" : "") + FormatCell(row[i]);
    out += '\n';
  }
  return out;
}

}  // namespace morvo_sql
