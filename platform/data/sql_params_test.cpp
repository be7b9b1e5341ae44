/*
 * Table-driven checks of the three SQL text readers, with no database needed. The bind and
 * placeholder tests loop over inputs paired with their expected answers, and the keyword test
 * states its few cases directly. The bind inputs mix real binds with colons inside strings, quoted
 * names and comments.
 */
#include "platform/data/sql_params.h"

#include <gtest/gtest.h>

namespace data {
namespace {

struct ParamCase {
  const char* sql;
  std::vector<std::string> names;
};

TEST(ParseSqlParams, ReadsBindsOutsideStringsAndComments) {
  const ParamCase cases[] = {
      {"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
      {"SELECT :X, :x, :X FROM DUAL", {"X"}},
      {"SELECT 1 FROM T WHERE K = :1 AND L = :2", {"1", "2"}},
      {"SELECT ':NAO' FROM DUAL WHERE A = :SIM", {"SIM"}},
      {"SELECT 'it''s :NAO' FROM DUAL WHERE A = :SIM", {"SIM"}},
      {"SELECT \"COL:NAO\" FROM T WHERE A = :SIM", {"SIM"}},
      {"SELECT 1 FROM T -- :NAO\nWHERE A = :SIM", {"SIM"}},
      {"SELECT /* :NAO */ 1 FROM T WHERE A = :SIM /*PRG #314*/", {"SIM"}},
      {"SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE ID = :ID", {"ID"}},
      {"BEGIN X := :VALOR; :SAIDA := X; END;", {"VALOR", "SAIDA"}},
      {"SELECT 1::INT FROM T", {}},
      {"SELECT :\"Nome Composto\" FROM DUAL", {"Nome Composto"}},
      {"SELECT :SEQUENCIAL_PEDIDO, :ID$1, :A#B FROM DUAL", {"SEQUENCIAL_PEDIDO", "ID$1", "A#B"}},
      {"SELECT 1 FROM T WHERE A = :A AND B = 'open", {"A"}},
      {"SELECT 1 FROM T WHERE A = :A /* open", {"A"}},
      {"SELECT : FROM T", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // Comparing whole vectors checks order, count and spelling: ":X, :x, :X" must give just "X",
    // the form written first.
    EXPECT_EQ(ParseSqlParams(c.sql), c.names);
  }
}

TEST(IsOnlyComments, TellsPlaceholdersFromStatements) {
  const std::pair<const char*, bool> cases[] = {
      {"/* inserido para permitir alterar */", true},
      {"  /* a */\r\n/* b */ ;", true},
      {"-- nada\n-- mais", true},
      {"", true},
      {"/* open", true},
      {"/* a */ UPDATE T SET A = 1", false},
      {"'/* not a comment */'", false},
      {"BEGIN NULL; END;", false},
  };
  for (const auto& [sql, only] : cases) {
    // The cases share one expectation, so the trace tells which statement failed.
    SCOPED_TRACE(sql);
    EXPECT_EQ(IsOnlyComments(sql), only);
  }
}

TEST(FirstKeyword, SkipsCommentsAndUpperCases) {
  EXPECT_EQ(FirstKeyword("/*PRG #314*/ update t set a = 1"), "UPDATE");
  EXPECT_EQ(FirstKeyword("-- x\n  Insert into t values (1)"), "INSERT");
  EXPECT_EQ(FirstKeyword("  BEGIN x; END;"), "BEGIN");
  EXPECT_EQ(FirstKeyword("/* only */"), "");
}

}  // namespace
}  // namespace data
