/*
 * Checks the lexer on small SQL texts: which tokens come out, that their texts and offsets rebuild
 * the input, that open quotes and comments throw, and that the quiet error holds back the text.
 * Sig turns a token list into one line, so a table row can compare a whole split as a string. The
 * last test covers the unquoting helpers and rtl::UpperCase.
 */
#include "platform/db/sql_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/errors.h"
#include "platform/rtl/text.h"

namespace db {
namespace {

// Compact form of a token list: kind letter and text, trivia left out.
std::string Sig(std::string_view sql) {
  std::string out;
  for (const Token& t : TokenizeSql(sql)) {
    // Whitespace alone is dropped; both comment kinds stay and show as C[...], so the rows can
    // check where a comment ends.
    if (t.kind == TokenKind::Space) continue;
    const char* k = "?";
    switch (t.kind) {
      case TokenKind::LineComment: k = "C"; break;
      case TokenKind::BlockComment: k = "C"; break;
      case TokenKind::Word: k = "W"; break;
      case TokenKind::QuotedIdent: k = "Q"; break;
      case TokenKind::String: k = "S"; break;
      case TokenKind::Number: k = "N"; break;
      case TokenKind::Bind: k = "B"; break;
      case TokenKind::Symbol: k = "Y"; break;
      case TokenKind::Space: break;
    }
    if (!out.empty()) out += ' ';
    out += k;
    out += '[';
    out += t.text;
    out += ']';
  }
  return out;
}

TEST(SqlLexer, Tokens) {
  struct Row { const char* sql; const char* expected; };
  const Row rows[] = {
      {"SELECT a FROM t", "W[SELECT] W[a] W[FROM] W[t]"},
      {"'it''s' x", "S['it''s'] W[x]"},
      {"\"X\"\"Y\".z", "Q[\"X\"\"Y\"] Y[.] W[z]"},
      {"a -- :x here\nb", "W[a] C[-- :x here] W[b]"},
      {"a /* :x 'b */ c", "W[a] C[/* :x 'b */] W[c]"},
      {"':not_a_bind'", "S[':not_a_bind']"},
      {":NAME + :1", "B[:NAME] Y[+] B[:1]"},
      {"x::int", "W[x] Y[::] W[int]"},
      {"v:=1", "W[v] Y[:=] N[1]"},
      {"a||b<=c<>d!=e", "W[a] Y[||] W[b] Y[<=] W[c] Y[<>] W[d] Y[!=] W[e]"},
      {"1..10", "N[1] Y[..] N[10]"},
      {"1.5 .5 1e3 2.", "N[1.5] N[.5] N[1e3] N[2.]"},
      {"SQL%ROWCOUNT", "W[SQL] Y[%] W[ROWCOUNT]"},
      {"COL# V$X", "W[COL#] W[V$X]"},
      {"ação", "W[ação]"},
      {"(+)", "Y[(] Y[+] Y[)]"},
      {"x = :a_1;", "W[x] Y[=] B[:a_1] Y[;]"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.sql);
    EXPECT_EQ(Sig(r.sql), r.expected);
  }
}

TEST(SqlLexer, TokensGiveTheTextBack) {
  // The CRLF, the doubled quote and the comment that runs to the end of the text would each show a
  // lost or moved byte.
  const std::string sql = " SELECT /*PRG #315*/ a,\r\n 'b''c' -- end";
  std::string back;
  for (const Token& t : TokenizeSql(sql)) {
    EXPECT_EQ(sql.substr(t.offset, t.text.size()), t.text);
    back += t.text;
  }
  EXPECT_EQ(back, sql);
}

TEST(SqlLexer, RefusesUnterminated) {
  // The last row ends in a doubled quote, which is an escaped quote and not the end of the string.
  const char* rows[] = {"SELECT 'abc FROM dual", "SELECT \"abc FROM dual", "SELECT 1 /* no end",
                        "'", "x = 'it''"};
  for (const char* r : rows) {
    SCOPED_TRACE(r);
    EXPECT_THROW(TokenizeSql(r), SqlError);
  }
}

TEST(SqlLexer, QuietErrorKeepsTheTextOut) {
  try {
    TokenizeSql("SET ROLE R IDENTIFIED BY 'SECRET", true);
    // Reached when nothing was thrown; FAIL returns from the test, and the handler below does not
    // see it.
    FAIL();
  } catch (const SqlError& e) {
    EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos);
  }
}

TEST(SqlLexer, Unquote) {
  EXPECT_EQ(UnquoteString("'it''s'"), "it's");
  EXPECT_EQ(UnquoteIdent("\"a\"\"b\""), "a\"b");
  // Identifiers are upper-cased in ASCII only.
  EXPECT_EQ(rtl::UpperCase("ação_x"), "AçãO_X");
}

}  // namespace
}  // namespace db
