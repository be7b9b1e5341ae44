/*
 * Splits SQL text into adjoining tokens in one left-to-right pass, and adds or strips the quotes
 * of names and literals. ScanToken picks the token kind from the first bytes at an index and
 * returns where that token ends; TokenizeSqlViews calls it from one end to the next and turns an
 * end of 0 into an SqlError. TokenizeSql runs the same pass and copies the views into strings. The
 * functions share nothing but a constant byte table.
 */
#include "platform/db/sql_lexer.h"

#include <fmt/format.h>

#include <array>

#include "platform/db/errors.h"

namespace db {
namespace {

// What each byte can be, looked up once a byte.
enum : unsigned char { kSpace = 1, kDigit = 2, kWordStart = 4, kWordChar = 8 };
// Bytes from 0x80 up count as word starts, so a UTF-8 letter such as the two bytes of "ç" stays
// inside its word without being decoded.
constexpr auto kClass = [] {
  std::array<unsigned char, 256> t{};
  for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v'}) t[c] = kSpace;
  for (int c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    if (digit) t[c] |= kDigit;
    if (start) t[c] |= kWordStart;
    if (start || digit || c == '$' || c == '#') t[c] |= kWordChar;
  }
  return t;
}();
// The cast matters where char is signed: byte 0xC3 would otherwise be a negative index.
bool Is(char c, unsigned char what) { return kClass[static_cast<unsigned char>(c)] & what; }
bool IsSpace(char c) { return Is(c, kSpace); }
bool IsDigit(char c) { return Is(c, kDigit); }
bool IsWordStart(char c) { return Is(c, kWordStart); }
bool IsWordChar(char c) { return Is(c, kWordChar); }

[[noreturn]] void Fail(std::string_view sql, size_t at, const char* what, bool quiet) {
  if (quiet) throw SqlError(fmt::format("SQL text not valid: {} at offset {}", what, at));
  // `at` must not exceed sql.size(), or substr throws std::out_of_range instead.
  std::string excerpt(sql.substr(at, 40));
  for (char& c : excerpt)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  throw SqlError(fmt::format("SQL text not valid: {} at offset {}: {}", what, at, excerpt));
}

// Index just past a quoted run that starts at `i` with `q` and doubles `q`
// inside; 0 when it does not end.
size_t EndOfQuoted(std::string_view sql, size_t i, char q) {
  for (size_t j = i + 1; j < sql.size(); ++j) {
    if (sql[j] != q) continue;
    // In 'it''s' the quote at 3 is followed by one at 4, so both are skipped; the one at 6 has no
    // twin and gives 7.
    if (j + 1 < sql.size() && sql[j + 1] == q) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return 0;
}

// Whether `a` `b` is one of || := :: <= >= <> != ^= ~= => .. **.
bool IsTwoCharSymbol(char a, char b) {
  switch (a) {
    case '|': return b == '|';
    case ':': return b == '=' || b == ':';
    case '<': return b == '=' || b == '>';
    case '>': case '!': case '^': case '~': return b == '=';
    case '=': return b == '>';
    case '.': return b == '.';
    case '*': return b == '*';
    default: return false;
  }
}

}  // namespace

std::vector<Token> TokenizeSql(std::string_view sql, bool quiet) {
  std::vector<TokenView> views = TokenizeSqlViews(sql, quiet);
  std::vector<Token> out(views.size());
  for (size_t i = 0; i < views.size(); ++i) {
    out[i].kind = views[i].kind;
    out[i].text.assign(views[i].text);
    out[i].offset = views[i].offset;
  }
  return out;
}

size_t ScanToken(std::string_view sql, size_t i, TokenKind& kind) {
  const size_t n = sql.size();
  const char c = sql[i];
  if (IsSpace(c)) {
    kind = TokenKind::Space;
    while (i < n && IsSpace(sql[i])) ++i;
    return i;
  }
  if (IsWordStart(c)) {
    kind = TokenKind::Word;
    while (i < n && IsWordChar(sql[i])) ++i;
    return i;
  }
  if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
    kind = TokenKind::LineComment;
    while (i < n && sql[i] != '\n' && sql[i] != '\r') ++i;
    return i;
  }
  if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
    kind = TokenKind::BlockComment;
    const size_t end = sql.find("*/", i + 2);
    return end == std::string_view::npos ? 0 : end + 2;
  }
  if (c == '\'' || c == '"') {
    kind = c == '\'' ? TokenKind::String : TokenKind::QuotedIdent;
    return EndOfQuoted(sql, i, c);
  }
  if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(sql[i + 1]))) {
    kind = TokenKind::Number;
    while (i < n && IsDigit(sql[i])) ++i;
    // "1..10" is a range, not the number "1.".
    if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
      ++i;
      while (i < n && IsDigit(sql[i])) ++i;
    }
    if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
      // `i` moves past the "e" only once a digit is found, so "1e+x" gives 1, e, + and x, while
      // "1e+5" is one number.
      size_t j = i + 1;
      if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
      if (j < n && IsDigit(sql[j])) {
        i = j;
        while (i < n && IsDigit(sql[i])) ++i;
      }
    }
    return i;
  }
  // Without a closing quote this falls through: the colon becomes a symbol and the quote after it
  // fails as an unterminated name.
  if (c == ':' && i + 2 < n && sql[i + 1] == '"' && sql.find('"', i + 2) != std::string_view::npos) {
    // A quoted bind names a field with blanks or accents (:"Código Empresa").
    kind = TokenKind::Bind;
    return sql.find('"', i + 2) + 1;
  }
  if (c == ':' && i + 1 < n && (IsWordStart(sql[i + 1]) || IsDigit(sql[i + 1]))) {
    kind = TokenKind::Bind;
    ++i;
    while (i < n && IsWordChar(sql[i])) ++i;
    return i;
  }
  kind = TokenKind::Symbol;
  // At least one byte is taken, which keeps the loop in TokenizeSqlViews moving. Taking "::" whole
  // keeps "x::int" from yielding a bind ":int".
  return i + (i + 1 < n && IsTwoCharSymbol(c, sql[i + 1]) ? 2 : 1);
}

std::vector<TokenView> TokenizeSqlViews(std::string_view sql, bool quiet) {
  std::vector<TokenView> out;
  // About one token in three characters (words and the blanks between them).
  out.reserve(sql.size() / 3 + 16);
  for (size_t i = 0; i < sql.size();) {
    TokenKind kind;
    const size_t end = ScanToken(sql, i, kind);
    // 0 cannot be a real end, since a token ends past its start; `kind` is set before ScanToken
    // returns, also on this path.
    if (end == 0) {
      Fail(sql, i,
           kind == TokenKind::BlockComment ? "unterminated comment"
           : kind == TokenKind::String     ? "unterminated string"
                                           : "unterminated quoted name",
           quiet);
    }
    out.push_back(TokenView{kind, std::string_view(sql.data() + i, end - i), i});
    i = end;
  }
  return out;
}

static std::string Undouble(std::string_view inner, char q) {
  std::string r;
  r.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    r += inner[i];
    if (inner[i] == q && i + 1 < inner.size() && inner[i + 1] == q) ++i;
  }
  return r;
}

std::string UnquoteIdent(std::string_view quoted) {
  // Too short to hold two quotes: returned unchanged. Longer input loses its first and last byte
  // without a check that they are quotes.
  if (quoted.size() < 2) return std::string(quoted);
  return Undouble(quoted.substr(1, quoted.size() - 2), '"');
}

std::string QuoteIdent(std::string_view name) {
  std::string q = "\"";
  for (char c : name) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

std::string UnquoteString(std::string_view literal) {
  if (literal.size() < 2) return std::string(literal);
  return Undouble(literal.substr(1, literal.size() - 2), '\'');
}

}  // namespace db
