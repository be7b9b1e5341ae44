// Tokenizer for the Oracle dialect the system writes its SQL in.
//
// It splits a text into tokens without losing a byte: concatenating the
// texts of the tokens gives the input back. Strings ('it''s'), quoted names
// ("X"), comments (-- and /* */) and whitespace are tokens of their own, so
// translation never looks inside them. Binds (:NAME, :1) are tokens too; "::"
// and ":=" are symbols, not binds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class TokenKind {
  Space,         // a run of blanks, tabs and line ends
  LineComment,   // "-- ..." up to, not including, the line end
  BlockComment,  // "/* ... */"
  Word,          // unquoted identifier or keyword: letters, digits, _ $ # (and non-ASCII bytes)
  QuotedIdent,   // "Name" with its quotes, "" inside doubled
  String,        // 'text' with its quotes, '' inside doubled
  Number,        // 12, 12.5, .5, 1e3
  Bind,          // :NAME or :1, with the colon
  Symbol,        // operators and punctuation: || := :: <= >= <> != ^= ~= => .. ** and single characters
};

struct Token {
  TokenKind kind = TokenKind::Symbol;
  std::string text;     // the exact source text of the token
  size_t offset = 0;    // byte offset of the token in the source
};

// A token whose text is a view into the text it was read from.
struct TokenView {
  TokenKind kind = TokenKind::Symbol;
  std::string_view text;
  size_t offset = 0;
};

// Splits `sql` into tokens. Throws db::SqlError on an unterminated string,
// quoted name or block comment; the message gives the byte offset and, unless
// `quiet` is set, a short excerpt of the text.
std::vector<Token> TokenizeSql(std::string_view sql, bool quiet = false);
// The same tokens as views into `sql`, which must outlive them.
std::vector<TokenView> TokenizeSqlViews(std::string_view sql, bool quiet = false);

// The token that starts at sql[i] (i < sql.size()): sets its kind and gives
// the index just past it, or 0 when it does not end (an unterminated block
// comment, string or quoted name, as `kind` tells).
size_t ScanToken(std::string_view sql, size_t i, TokenKind& kind);

// Whitespace and comments: tokens that carry no meaning.
inline bool IsTrivia(TokenKind k) {
  return k == TokenKind::Space || k == TokenKind::LineComment || k == TokenKind::BlockComment;
}
inline bool IsTrivia(const Token& t) { return IsTrivia(t.kind); }
inline bool IsTrivia(const TokenView& t) { return IsTrivia(t.kind); }

// The name inside a quoted identifier token ("a""b" -> a"b).
std::string UnquoteIdent(std::string_view quoted);
// A name as a quoted identifier (a"b -> "a""b"); the inverse of UnquoteIdent.
std::string QuoteIdent(std::string_view name);
// The value of a string literal token ('it''s' -> it's).
std::string UnquoteString(std::string_view literal);

}  // namespace db
