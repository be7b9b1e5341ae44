/*
 * Holds the translator to exact output: tables pair Oracle statements with the PostgreSQL text and
 * parameter names expected, and a changed blank or alias fails a row. Check runs such tables
 * through the cached TranslateOracle, and Refused covers statements that must end in a SqlError
 * with a given phrase. Tests that look at other parts of the result, such as the kind, quoted
 * columns, RETURNING targets or role requests, declare their own row types and loops. The cases
 * share no state of their own, but the cache lives across tests, so a text used in two of them is
 * looked up in the same cache.
 */
#include "platform/db/oracle_translate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/errors.h"

namespace db {
namespace {

// One expected translation. Blanks, line ends and comments in `postgres` count, since the
// comparison is on the whole string.
struct Row {
  const char* oracle;
  const char* postgres;
  // The default is itself a check: a row that leaves it out demands that the translation reports
  // no parameters.
  const char* params = "";  // names of $1..$n, comma-separated
};

// The separator goes in once `s` holds text, so {"A","B","1"} gives "A,B,1" and an empty list
// gives "". A leading empty name would vanish, so the result is fit for comparing names that are
// not empty.
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
  return s;
}

// Uses EXPECT rather than ASSERT, so one bad row does not hide the rows after it; SCOPED_TRACE
// puts the Oracle text beside the failure. An exception from TranslateOracle is not caught here
// and ends the test at that row.
void Check(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.oracle);
    const TranslatedSql& t = TranslateOracle(r.oracle);
    EXPECT_EQ(t.text, r.postgres);
    EXPECT_EQ(Join(t.params), r.params);
  }
}

// Passes a row when TranslateOracle throws SqlError and `what` occurs somewhere in the message, so
// the rest of the wording is free to change. An exception of another type is not caught and ends
// the test.
void Refused(const std::vector<const char*>& rows, const char* what) {
  for (const char* r : rows) {
    SCOPED_TRACE(r);
    try {
      TranslateOracle(r);
      // Reached when the call above returned normally. It records a failure without leaving the
      // loop, so the remaining rows still run.
      ADD_FAILURE() << "not refused";
    } catch (const SqlError& e) {
      EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
    }
  }
}

// Numbers follow first appearance, not spelling or position: in the first row :A takes $1, :b
// takes $2, the second :A reuses $1, :1 takes $3 and :B falls back to $2 because names are
// compared upper-cased.
TEST(OracleTranslate, Binds) {
  // A colon inside a literal, a quoted name or a comment starts no bind, and neither does the
  // double colon of a PostgreSQL cast. The INSERT row also shows that CR LF pairs and blanks
  // before commas come through as written.
  Check({
      {"SELECT :A, :b, :A FROM t WHERE x = :1 AND y = :B", "SELECT $1, $2, $1 FROM t WHERE x = $3 AND y = $2",
       "A,B,1"},
      {"SELECT ':X', \"A:B\" /* :Y */ FROM t -- :Z", "SELECT ':X', \"a:b\" /* :Y */ FROM t -- :Z"},
      {"SELECT a::text FROM t", "SELECT a::text FROM t"},
      {"SELECT :p_id_pallet FROM dual WHERE :P_ID_PALLET > 0", "SELECT $1 FROM dual WHERE $1 > 0", "P_ID_PALLET"},
      {"INSERT INTO MORVO.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( :CHAVE , :DADOS )",
       "INSERT INTO MORVO.CLAUSULA_IN ( CHAVE , \r\nNUMERO ) \r\nVALUES ( $1 , $2 )", "CHAVE,DADOS"},
  });
}

// Plain queries take a direct path; at the edges of what it takes, it gives
// what the general translator gives.
TEST(OracleTranslate, DirectPathAtItsEdges) {
  // DECODE has two forms here: literal search values, signed ones like -2 included, give a plain
  // CASE, while one NULL or column among them switches the whole call to IS NULL and IS NOT
  // DISTINCT FROM. Calls with too few arguments, such as NVL2(A, B) or DECODE(A, 1), pass through
  // unchanged. Names behind a qualifier, such as t.nvl or x.sysdate, are left alone.
  const std::vector<Row> rows = {
      {"SELECT DECODE(A, NULL, 'n', B, 'b', 'x') D FROM t",
       "SELECT (CASE WHEN (A) IS NULL THEN 'n' WHEN (A) IS NOT DISTINCT FROM (B) THEN 'b' ELSE 'x' END) AS D FROM t"},
      {"SELECT DECODE(A, 1, 'um', -2, 'menos dois') D FROM t",
       "SELECT (CASE A WHEN 1 THEN 'um' WHEN -2 THEN 'menos dois' END) AS D FROM t"},
      {"SELECT NVL2(A, B) X, DECODE(A, 1) Y FROM t",
       "SELECT NVL2(A, B) AS X, DECODE(A, 1) AS Y FROM t"},
      {"SELECT DECODE(NVL(A, 0), 1, TO_CHAR(B), 'y') FROM t",
       "SELECT (CASE COALESCE(A, 0) WHEN 1 THEN morvo_sql.to_char(B) ELSE 'y' END) FROM t"},
      {"SELECT a FROM t WHERE b LIKE CASE WHEN c = 1 THEN 'x' END AND d = 1",
       "SELECT a FROM t WHERE b LIKE CASE WHEN c = 1 THEN 'x' END ESCAPE '' AND d = 1"},
      {"SELECT a FROM t WHERE b LIKE 'x!%' ESCAPE '!' OR c LIKE 'y'",
       "SELECT a FROM t WHERE b LIKE 'x!%' ESCAPE '!' OR c LIKE 'y' ESCAPE ''"},
      {"SELECT SYSDATE, SYSDATE HOJE, USER, UID FROM DUAL",
       "SELECT morvo_sql.sysdate() AS \"sysdate\", morvo_sql.sysdate() AS HOJE, CAST(session_user AS text) AS \"user\", morvo_sql.uid() AS \"uid\" FROM DUAL"},
      {"SELECT TRUNC(SYSDATE) - 1 D, SUBSTR (a, 1) s FROM t;  ",
       "SELECT morvo_sql.trunc(morvo_sql.sysdate()) - 1 AS D, NULLIF(SUBSTR (a, 1), '') AS s FROM t  "},
      {"SELECT a FROM t WHERE b = :X OR c = :x;\n",
       "SELECT a FROM t WHERE b = $1 OR c = $1\n", "X"},
      {"SELECT DISTINCT a b FROM t UNION ALL SELECT c d FROM u ORDER BY 1",
       "SELECT DISTINCT a AS b FROM t UNION ALL SELECT c AS d FROM u ORDER BY 1"},
      {"SELECT t.nvl(a), x.sysdate FROM t x",
       "SELECT t.nvl(a), x.sysdate FROM t x"},
      {"SELECT NVL(a, '') n FROM t",
       "SELECT COALESCE(a, NULL) AS n FROM t"},
      {"SELECT (SELECT MAX(x) FROM u) m FROM t WHERE a IN (SELECT b FROM v)",
       "SELECT (SELECT MAX(x) FROM u) AS m FROM t WHERE a IN (SELECT b FROM v)"},
      {"SELECT a FROM t LEFT JOIN u ON u.id = t.id WHERE a ^= 1 AND b ~= 2",
       "SELECT a FROM t LEFT JOIN u ON u.id = t.id WHERE a <> 1 AND b <> 2"},
      {"SELECT COUNT(*) FROM t WHERE b LIKE :P || '%'",
       "SELECT COUNT(*) FROM t WHERE b LIKE $1 |~| '%' ESCAPE ''", "P"},
      {"SELECT NVL2(a, (b), c) FROM t GROUP BY a HAVING COUNT(*) > 1",
       "SELECT (CASE WHEN (a) IS NOT NULL THEN (b) ELSE c END) FROM t GROUP BY a HAVING COUNT(*) > 1"},
      {"SELECT a AS \"x\", b FROM t",
       "SELECT a AS \"x\", b FROM t"},
      {"SELECT sysdate FROM t WHERE d < sysdate",
       "SELECT morvo_sql.sysdate() AS \"sysdate\" FROM t WHERE d < morvo_sql.sysdate()"},
  };
  Check(rows);
  // Check has covered the cached entry point; this loop repeats the rows on two others. A change
  // to one path that is not matched in the other shows up here as a difference from the same
  // expected text.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.oracle);
    // Returned by value, unlike the reference from TranslateOracle, because this result is not
    // kept in the cache.
    const TranslatedSql general = TranslateOracleGeneral(r.oracle);
    EXPECT_EQ(general.text, r.postgres);
    EXPECT_EQ(Join(general.params), r.params);
    // With no locals and no records this must equal the ordinary translation, and since it is not
    // cached the work is really done again instead of being answered by the entry Check just made.
    const TranslatedSql direct = TranslateOracleWithLocals(r.oracle, {}, {});
    EXPECT_EQ(direct.text, r.postgres);
    EXPECT_EQ(direct.kind, StatementKind::Select);
    EXPECT_TRUE(direct.returns_rows);
  }
}

TEST(OracleTranslate, CommentsAndLiteralsStayInPlace) {
  // PostgreSQL nests block comments, so an inner opening mark would need a second closing one and
  // would swallow the rest of the statement; a blank splits the mark. Dropping the final ';'
  // leaves the blanks around it, which is why "dual ; " ends in two blanks.
  Check({
      {"SELECT /*PRG #315*/ descricao FROM t /* Clausula WHERE */ WHERE 1 = 1 /* Clausula ORDER BY */",
       "SELECT /*PRG #315*/ descricao FROM t /* Clausula WHERE */ WHERE 1 = 1 /* Clausula ORDER BY */"},
      {"SELECT 'it''s' FROM dual", "SELECT 'it''s' FROM dual"},
      // An Oracle comment holding "/*" must not open a nested PostgreSQL one.
      {"SELECT 1 /* a /* b */ FROM dual", "SELECT 1 /* a / * b */ FROM dual"},
      {"SELECT 1 FROM dual;", "SELECT 1 FROM dual"},
      {"SELECT 1 FROM dual ; ", "SELECT 1 FROM dual  "},
  });
}

// FROM goes directly after the DELETE keyword, ahead of a comment that stands before the table
// name, and is not added when already there. The keyword keeps its case, so "delete" stays
// lower-case beside the inserted FROM.
TEST(OracleTranslate, DeleteWithoutFrom) {
  Check({
      {"DELETE MORVO.CLAUSULA_IN WHERE CHAVE = :Chave", "DELETE FROM MORVO.CLAUSULA_IN WHERE CHAVE = $1", "CHAVE"},
      {"delete morvo.morvo_session where name like '*BDE*%'",
       "delete FROM morvo.morvo_session where name like '*BDE*%' ESCAPE ''"},
      {"DELETE FROM t WHERE a = 1", "DELETE FROM t WHERE a = 1"},
      {"DELETE t", "DELETE FROM t"},
      {"DELETE /*PRG #316*/ MORVO_VEN.ITEM WHERE ID = :ID", "DELETE FROM /*PRG #316*/ MORVO_VEN.ITEM WHERE ID = $1",
       "ID"},
  });
}

// Oracle's LIKE escapes nothing unless the statement says ESCAPE.
TEST(OracleTranslate, LikeWithoutItsOwnEscapeEscapesNothing) {
  // PostgreSQL takes a backslash as the LIKE escape by default, so 'x\%' would match a literal
  // percent sign without ESCAPE ''. The clause belongs after the complete pattern: past the
  // concatenations and the END of a CASE, but before AND, OR, THEN, ORDER BY, a closing
  // parenthesis or a trailing comment. A statement with its own ESCAPE gets no second one.
  Check({
      {"SELECT A FROM T WHERE A LIKE 'x\\%'", "SELECT A FROM T WHERE A LIKE 'x\\%' ESCAPE ''"},
      {"SELECT A FROM T WHERE A NOT LIKE :P AND B = 1", "SELECT A FROM T WHERE A NOT LIKE $1 ESCAPE '' AND B = 1", "P"},
      {"SELECT A FROM T WHERE UPPER(A) LIKE '%' || UPPER(:S) || '%' ORDER BY A",
       "SELECT A FROM T WHERE UPPER(A) LIKE '%' |~| UPPER($1) |~| '%' ESCAPE '' ORDER BY A", "S"},
      {"SELECT A FROM T WHERE A LIKE 'a\\_b' ESCAPE '\\'", "SELECT A FROM T WHERE A LIKE 'a\\_b' ESCAPE '\\'"},
      {"SELECT A FROM T WHERE (A LIKE 'x%') OR B LIKE 'y%'",
       "SELECT A FROM T WHERE (A LIKE 'x%' ESCAPE '') OR B LIKE 'y%' ESCAPE ''"},
      {"SELECT CASE WHEN A LIKE 'x%' THEN 1 END C FROM T",
       "SELECT CASE WHEN A LIKE 'x%' ESCAPE '' THEN 1 END AS C FROM T"},
      {"SELECT A FROM T WHERE A LIKE CASE WHEN B = 1 THEN 'x' ELSE 'y' END || '%' AND C = 2",
       "SELECT A FROM T WHERE A LIKE CASE WHEN B = 1 THEN 'x' ELSE 'y' END |~| '%' ESCAPE '' AND C = 2"},
      {"UPDATE T SET A = 1 WHERE B LIKE 'z%' /* fim */", "UPDATE T SET A = 1 WHERE B LIKE 'z%' ESCAPE '' /* fim */"},
  });
}

// A quoted bind names a field whose name has blanks or accents; it is the
// same bind as its unquoted spelling.
TEST(OracleTranslate, QuotedBindsNameFieldsWithBlanks) {
  // Upper-casing touches ASCII letters alone, so "Código Empresa" becomes "CóDIGO EMPRESA" with
  // the accented letter unchanged. "Série" and SERIE therefore stay two binds, while "X" and x
  // share $1. Code that supplies values by name has to fold names the same way.
  Check({
      {"UPDATE T SET A = :\"Código Empresa\" WHERE B = :OLD_ID", "UPDATE T SET A = $1 WHERE B = $2",
       "CóDIGO EMPRESA,OLD_ID"},
      {"SELECT :\"Série\" || :SERIE FROM DUAL", "SELECT $1 |~| $2 FROM DUAL", "SéRIE,SERIE"},
      {"SELECT :\"X\", :x FROM DUAL", "SELECT $1, $1 FROM DUAL", "X"},
  });
}

TEST(OracleTranslate, Sequences) {
  // The part before NEXTVAL or CURRVAL becomes a lower-case string argument, matching how
  // PostgreSQL stores unquoted names. As a whole select item without an alias the call is labelled
  // "nextval" or "currval", so the result column keeps the name Oracle would give it; inside
  // VALUES no label is added.
  Check({
      {"SELECT MORVO_PCP.SQ_LOTE_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL",
       "SELECT nextval('morvo_pcp.sq_lote_entrada') AS SEQUENCIAL FROM DUAL"},
      {"SELECT seq.NEXTVAL, s.q.CURRVAL FROM DUAL",
       "SELECT nextval('seq') AS \"nextval\", currval('s.q') AS \"currval\" FROM DUAL"},
      {"INSERT INTO t (id) VALUES (MORVO_PCP.SQ_PALLET.NEXTVAL)",
       "INSERT INTO t (id) VALUES (nextval('morvo_pcp.sq_pallet'))"},
  });
}

TEST(OracleTranslate, PseudoColumns) {
  // The generated label appears when the pseudo-column is the entire select item: USER becomes a
  // cast labelled "user", but SYSDATE - 3 gets none, and neither does a use in WHERE. An alias in
  // the statement takes the place of the generated one, lower-cased if it was quoted in capitals.
  Check({
      {"SELECT SYSDATE Data FROM DUAL", "SELECT morvo_sql.sysdate() AS Data FROM DUAL"},
      {"SELECT USER FROM DUAL", "SELECT CAST(session_user AS text) AS \"user\" FROM DUAL"},
      {"select uid \"CODIGO_USER\" from dual", "select morvo_sql.uid() AS \"codigo_user\" from dual"},
      {"SELECT SYSDATE - 3, TRIM(USER) U FROM DUAL WHERE d > SYSDATE - 1 AND u = USER",
       "SELECT morvo_sql.sysdate() - 3, NULLIF(TRIM(CAST(session_user AS text)), '') AS U FROM DUAL "
       "WHERE d > morvo_sql.sysdate() - 1 AND u = CAST(session_user AS text)"},
      {"SELECT x FROM t WHERE d BETWEEN TRUNC(SYSDATE) - 3 AND TRUNC(SYSDATE)",
       "SELECT x FROM t WHERE d BETWEEN morvo_sql.trunc(morvo_sql.sysdate()) - 3 AND "
       "morvo_sql.trunc(morvo_sql.sysdate())"},
      {"select * from dual", "select * from dual"},
  });
}

TEST(OracleTranslate, PackageRoutines) {
  // A three-part name becomes schema.package__routine in lower case, with () added when it had no
  // argument list. The FROM clause decides the ambiguous case: if the first two parts name a table
  // of the statement, as with MORVO_VEN.PEDIDO.ID, the name is a column and stays. In FROM, the
  // TABLE( ) wrapper around a package call is removed.
  Check({
      {"select MORVO.PKG_MORVO.Get_Empresa EMPRESA from dual",
       "select morvo.pkg_morvo__get_empresa() AS EMPRESA from dual"},
      {"select MORVO.PKG_MORVO.Get_Empresa from dual",
       "select morvo.pkg_morvo__get_empresa() AS \"morvo.pkg_morvo.get_empresa\" from dual"},
      {"select morvo.pkg_erro.mensagem_erro(:1) mensagem from dual",
       "select morvo.pkg_erro__mensagem_erro($1) AS mensagem from dual", "1"},
      {"SELECT NVL(morvo.pkg_morvo.get_NO_INSERT, 0) \"NO_INSERT\" FROM DUAL",
       "SELECT COALESCE(morvo.pkg_morvo__get_no_insert(), 0) AS \"no_insert\" FROM DUAL"},
      {"SELECT * FROM t WHERE codigo_empresa = MORVO.PKG_MORVO.GET_EMPRESA",
       "SELECT * FROM t WHERE codigo_empresa = morvo.pkg_morvo__get_empresa()"},
      // Two parts: schema.function or table.column, left alone.
      {"SELECT MORVO.SO_NUMERO(CGC) FROM MORVO_VEN.TRANSPORTADORA",
       "SELECT MORVO.SO_NUMERO(CGC) FROM MORVO_VEN.TRANSPORTADORA"},
      // Three parts naming a table of the statement: schema.table.column.
      {"SELECT MORVO_VEN.PEDIDO.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO",
       "SELECT MORVO_VEN.PEDIDO.SEQUENCIAL_PEDIDO FROM MORVO_VEN.PEDIDO"},
      {"SELECT x FROM MORVO_VEN.PEDIDO P WHERE MORVO_VEN.PEDIDO.ID = 1",
       "SELECT x FROM MORVO_VEN.PEDIDO P WHERE MORVO_VEN.PEDIDO.ID = 1"},
      {"SELECT * FROM TABLE(MORVO.PKG_X.LISTA(:a)) x", "SELECT * FROM morvo.pkg_x__lista($1) x", "A"},
  });
}

// The ROWNUM test leaves the WHERE clause, together with its AND, or with WHERE itself if nothing
// else remains, and returns as a LIMIT. Several tests combine to the smallest: <= 10 AND < 3 gives
// 2. Oracle numbers rows as it accepts them, so a condition that rejects row 1 accepts none, which
// is why = 2 and > 1 become LIMIT 0.
TEST(OracleTranslate, Rownum) {
  // A literal bound becomes the largest whole number that satisfies it: < 3.0, < 2.5 and <= 25E-1
  // give 2, and = 1.5 gives 0. The bound 99999999999999999999 exceeds bigint, so no LIMIT is
  // written. Binds are known only at run time, so GREATEST keeps the value from going below 0,
  // which LIMIT rejects. After a "--" comment a newline comes first, or LIMIT would be part of the
  // comment. UPDATE and DELETE have no LIMIT in PostgreSQL, so they select the ctid values of the
  // limited rows.
  Check({
      {"SELECT * FROM (SELECT a FROM t ORDER BY a) WHERE ROWNUM = 1",
       "SELECT * FROM (SELECT a FROM t ORDER BY a) morvo_dt1 LIMIT 1"},
      {"SELECT a FROM t WHERE x = 1 AND ROWNUM <= 10 ORDER BY a", "SELECT a FROM t WHERE x = 1 ORDER BY a LIMIT 10"},
      {"SELECT a FROM t WHERE ROWNUM < :n", "SELECT a FROM t LIMIT GREATEST(CAST($1 AS bigint) - 1, 0)", "N"},
      {"SELECT a FROM t WHERE ROWNUM <= :n", "SELECT a FROM t LIMIT GREATEST(CAST($1 AS bigint), 0)", "N"},
      {"SELECT a FROM t WHERE 3 > ROWNUM", "SELECT a FROM t LIMIT 2"},
      {"SELECT a FROM t WHERE ROWNUM <= 10 AND ROWNUM < 3", "SELECT a FROM t LIMIT 2"},
      // Oracle gives no row for these, every row for the last.
      {"SELECT a FROM t WHERE ROWNUM = 2", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM > 1", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM >= 1", "SELECT a FROM t"},
      // Literals of any size and form, compared exactly.
      {"SELECT a FROM t WHERE ROWNUM <= 99999999999999999999", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM <= 1e400", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM < 1E400", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM = 1e400", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM > 1e400", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM <= 999999999999999999", "SELECT a FROM t LIMIT 999999999999999999"},
      {"SELECT a FROM t WHERE ROWNUM <= 1e-400", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM > 1e-400", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM <= 2.5", "SELECT a FROM t LIMIT 2"},
      {"SELECT a FROM t WHERE ROWNUM < 2.5", "SELECT a FROM t LIMIT 2"},
      {"SELECT a FROM t WHERE ROWNUM < 3.0", "SELECT a FROM t LIMIT 2"},
      {"SELECT a FROM t WHERE ROWNUM < .5", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM <= 25E-1", "SELECT a FROM t LIMIT 2"},
      {"SELECT a FROM t WHERE ROWNUM <= 3e2", "SELECT a FROM t LIMIT 300"},
      {"SELECT a FROM t WHERE ROWNUM = 1.0", "SELECT a FROM t LIMIT 1"},
      {"SELECT a FROM t WHERE ROWNUM = 1.5", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM = 0.1e1", "SELECT a FROM t LIMIT 1"},
      {"SELECT a FROM t WHERE ROWNUM >= 0.5", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM >= 1.5", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM > 0.5", "SELECT a FROM t"},
      {"SELECT a FROM t WHERE ROWNUM <= 0", "SELECT a FROM t LIMIT 0"},
      {"SELECT a FROM t WHERE ROWNUM <= 10 AND ROWNUM <= 1e400", "SELECT a FROM t LIMIT 10"},
      {"SELECT a FROM t WHERE a BETWEEN :x AND :y AND ROWNUM <= 3", "SELECT a FROM t WHERE a BETWEEN $1 AND $2 LIMIT 3",
       "X,Y"},
      {"SELECT a FROM t WHERE ROWNUM = 1 /* Clausula WHERE */ ORDER BY a",
       "SELECT a FROM t /* Clausula WHERE */ ORDER BY a LIMIT 1"},
      {"SELECT a FROM t WHERE ROWNUM = 1 -- fim", "SELECT a FROM t -- fim\n LIMIT 1"},
      {"SELECT a FROM t WHERE d BETWEEN 1 AND 2 AND ROWNUM = 1 FOR UPDATE NOWAIT",
       "SELECT a FROM t WHERE d BETWEEN 1 AND 2 LIMIT 1 FOR UPDATE NOWAIT"},
      // A branch of a compound query is limited on its own.
      {"SELECT a FROM t WHERE ROWNUM = 1 UNION SELECT b FROM u ORDER BY 1",
       "(SELECT a FROM t LIMIT 1) UNION SELECT b FROM u ORDER BY 1"},
      // Oracle limits the rows before aggregating them.
      {"SELECT COUNT(*) FROM MORVO.T WHERE x = 1 AND ROWNUM = 1",
       "SELECT COUNT(*) FROM (SELECT * FROM MORVO.T WHERE x = 1 LIMIT 1) t"},
      {"SELECT MAX(x) FROM t a WHERE a.z = 1 AND ROWNUM <= 5",
       "SELECT MAX(x) FROM (SELECT * FROM t a WHERE a.z = 1 LIMIT 5) a"},
      {"INSERT INTO u (a) SELECT a FROM t WHERE ROWNUM = 1", "INSERT INTO u (a) SELECT a FROM t LIMIT 1"},
      {"SELECT a FROM t WHERE b = (SELECT MAX(b) FROM u WHERE ROWNUM <= 2)",
       "SELECT a FROM t WHERE b = (SELECT MAX(b) FROM (SELECT * FROM u LIMIT 2) u)"},
      {"SELECT ROWNUM, a FROM t", "SELECT row_number() OVER () AS \"rownum\", a FROM t"},
      {"SELECT ROWNUM N, a FROM t", "SELECT row_number() OVER () AS N, a FROM t"},
      {"UPDATE MORVO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL WHERE ID_LOTE_ENTRADA = :id AND ROWNUM = 1",
       "UPDATE MORVO_PCP.TAG_RFID SET ID_LOTE_ENTRADA = NULL WHERE ctid = ANY(ARRAY(SELECT ctid FROM "
       "MORVO_PCP.TAG_RFID WHERE ID_LOTE_ENTRADA = $1 LIMIT 1))",
       "ID"},
      {"DELETE t x WHERE x.a = 1 AND ROWNUM = 1",
       "DELETE FROM t x WHERE ctid = ANY(ARRAY(SELECT ctid FROM t x WHERE x.a = 1 LIMIT 1))"},
  });
  // A LIMIT cuts the whole result, so it can replace a test that applies to each row through AND,
  // but not one branch of an OR.
  Refused({"SELECT a FROM t WHERE ROWNUM = 1 OR a = 2"}, "AND condition");
  // Outside the select list and the top-level AND terms of WHERE, ROWNUM is refused. Parentheses
  // are enough to cause this, even around a lone ROWNUM = 1.
  Refused({"SELECT a FROM t ORDER BY ROWNUM", "SELECT a FROM t WHERE (ROWNUM = 1)"}, "ROWNUM is supported");
  Refused({"SELECT a FROM t WHERE ROWNUM <> 1"}, "ROWNUM condition not supported");
  // Limiting before aggregation wraps the table in a derived table that keeps its name or alias.
  // Two tables would need two names for one derived table, so columns written a.x and b.x could
  // not both resolve.
  Refused({"SELECT COUNT(*) FROM a, b WHERE ROWNUM = 1"}, "one table only");
}

TEST(OracleTranslate, Rowid) {
  // In a select list ctid is cast to text and labelled "rowid", so the client gets a string it can
  // send back later. In a comparison the column stays a plain ctid and the bind is cast to tid
  // instead, whichever side of the equals sign it is on. A qualifier such as t. is kept.
  Check({
      {"SELECT ROWID FROM t", "SELECT ctid::text AS \"rowid\" FROM t"},
      {"SELECT ROWID, t.* FROM t WHERE ROWID = :r", "SELECT ctid::text AS \"rowid\", t.* FROM t WHERE ctid = $1::tid",
       "R"},
      {"SELECT t.ROWID R, a FROM t", "SELECT t.ctid::text AS R, a FROM t"},
      {"UPDATE t SET a = 1 WHERE ROWID = :RID", "UPDATE t SET a = 1 WHERE ctid = $1::tid", "RID"},
      {"SELECT a FROM t WHERE :r = ROWID", "SELECT a FROM t WHERE $1::tid = ctid", "R"},
      {"SELECT a FROM t x WHERE x.ROWID = (SELECT ROWID FROM t WHERE id = 2)",
       "SELECT a FROM t x WHERE x.ctid = (SELECT ctid::text AS \"rowid\" FROM t WHERE id = 2)"},
  });
}

// Names are rewritten when used as calls; t.decode and a bare round stay columns. Functions that
// keep PostgreSQL's own version but may yield '' are wrapped in NULLIF, others go to the morvo_sql
// helpers, and INSTR, CHR, ASCII, MOD, COALESCE and UPPER pass through unchanged.
TEST(OracleTranslate, Functions) {
  // DECODE arguments after the first are read in pairs, and one left over is the default:
  // DECODE(a, 1, NVL(b, 0), -1) has the pair 1 and NVL(b, 0), then ELSE -1. With no leftover there
  // is no ELSE and the CASE yields null, as Oracle does. A plain CASE compares with =, which does
  // not match null with null, hence the longer form for columns and binds.
  Check({
      {"SELECT NVL(a, 0), NVL2(a, 1, 2) FROM t", "SELECT COALESCE(a, 0), (CASE WHEN (a) IS NOT NULL THEN 1 ELSE 2 END) FROM t"},
      // DECODE matches null with null: a plain CASE only for literal search values.
      {"SELECT DECODE(a, 1, 'um', 2, 'dois') FROM t", "SELECT (CASE a WHEN 1 THEN 'um' WHEN 2 THEN 'dois' END) FROM t"},
      {"SELECT DECODE(:CHAVE, 0, ID, :CHAVE) d FROM t", "SELECT (CASE $1 WHEN 0 THEN ID ELSE $1 END) AS d FROM t",
       "CHAVE"},
      {"SELECT DECODE(x, NULL, 'n', 'y') FROM t", "SELECT (CASE WHEN (x) IS NULL THEN 'n' ELSE 'y' END) FROM t"},
      {"SELECT DECODE(a, :x, 'igual', 'diferente') FROM t",
       "SELECT (CASE WHEN (a) IS NOT DISTINCT FROM ($1) THEN 'igual' ELSE 'diferente' END) FROM t", "X"},
      {"SELECT DECODE(a, 1, NVL(b, 0), -1) FROM t", "SELECT (CASE a WHEN 1 THEN COALESCE(b, 0) ELSE -1 END) FROM t"},
      {"SELECT TO_NUMBER(:v), TO_CHAR(d, 'DD/MM/YYYY'), TO_DATE(:d, 'DD/MM/YYYY') FROM t",
       "SELECT morvo_sql.to_number($1), morvo_sql.to_char(d, 'DD/MM/YYYY'), morvo_sql.to_date($2, 'DD/MM/YYYY') FROM t",
       "V,D"},
      {"SELECT RPAD(TRIM(TO_CHAR(\"PESO\", '0000D00', 'NLS_NUMERIC_CHARACTERS='',.''')), 8) AS X1 FROM q",
       "SELECT morvo_sql.rpad(NULLIF(TRIM(morvo_sql.to_char(\"peso\", '0000D00', 'NLS_NUMERIC_CHARACTERS='',.''')), ''), "
       "8) AS X1 FROM q"},
      {"SELECT TRUNC(d), ROUND(n, 2), GREATEST(a, b), LEAST(a, b) FROM t",
       "SELECT morvo_sql.trunc(d), morvo_sql.round(n, 2), morvo_sql.greatest(a, b), morvo_sql.least(a, b) FROM t"},
      {"SELECT LPAD(a, 3, '0'), REPLACE(a, 'x'), LENGTH(a), INSTR(a, 'b') FROM t",
       "SELECT morvo_sql.lpad(a, 3, '0'), morvo_sql.replace(a, 'x'), morvo_sql.length(a), INSTR(a, 'b') FROM t"},
      // Oracle has no empty text: what would come out as '' is null.
      {"SELECT SUBSTR(x, 1, 2), LTRIM(a), RTRIM(a, 'x'), TRANSLATE(a, 'ab', 'cd') FROM t",
       "SELECT NULLIF(SUBSTR(x, 1, 2), ''), NULLIF(LTRIM(a), ''), NULLIF(RTRIM(a, 'x'), ''), "
       "NULLIF(TRANSLATE(a, 'ab', 'cd'), '') FROM t"},
      {"SELECT TRIM(LEADING '0' FROM a) FROM t", "SELECT NULLIF(TRIM(LEADING '0' FROM a), '') FROM t"},
      {"SELECT WM_CONCAT(codigo || ' - ' || nome) FROM f",
       "SELECT string_agg(morvo_sql.to_text(codigo |~| ' - ' |~| nome), ',') FROM f"},
      {"SELECT CHR(13), ASCII(a), MOD(a, 2), COALESCE(a, b), UPPER(a) FROM t",
       "SELECT CHR(13), ASCII(a), MOD(a, 2), COALESCE(a, b), UPPER(a) FROM t"},
      // A column that happens to bear a function's name is no call.
      {"SELECT t.decode, round FROM t", "SELECT t.decode, round FROM t"},
  });
}

TEST(OracleTranslate, OperatorsAndLiterals) {
  // Oracle treats '' as null, so the literal becomes NULL and a = '' becomes a = NULL, which
  // matches no row in either system. The != operator stays because PostgreSQL accepts it, while ^=
  // has to become <>. In casts NUMBER turns into numeric with its precision kept, and VARCHAR2
  // stays as a type name.
  Check({
      {"SELECT a || b, a||'x' FROM t", "SELECT a |~| b, a|~|'x' FROM t"},
      {"SELECT a FROM t WHERE a ^= b AND c != d AND e <> f", "SELECT a FROM t WHERE a <> b AND c != d AND e <> f"},
      {"SELECT a FROM t MINUS SELECT a FROM u", "SELECT a FROM t EXCEPT SELECT a FROM u"},
      {"SELECT '' x FROM t WHERE a = '' OR b = 'x'", "SELECT NULL AS x FROM t WHERE a = NULL OR b = 'x'"},
      {"SELECT 10 / 4 FROM dual", "SELECT 10 / 4 FROM dual"},
      {"SELECT CAST(a AS NUMBER(10, 2)), CAST(b AS VARCHAR2(5)) FROM t",
       "SELECT CAST(a AS numeric(10, 2)), CAST(b AS VARCHAR2(5)) FROM t"},
  });
}

TEST(OracleTranslate, Identifiers) {
  // PostgreSQL folds unquoted names to lower case, so "CODIGO" must become "codigo" to name the
  // same column as CODIGO, while mixed case such as "Data" is kept. COL# gains quotes because #
  // cannot stand in an unquoted name. SET targets lose their qualifier, in MERGE too, since
  // PostgreSQL would read a.x as field x of a column a; the right-hand side and WHERE keep theirs.
  Check({
      {"SELECT \"CODIGO\", p.\"NOME\", \"Data\", \"X\"\"Y\" FROM t p",
       "SELECT \"codigo\", p.\"nome\", \"Data\", \"x\"\"y\" FROM t p"},
      {"SELECT a \"Placa\", b AS \"Nome Completo\", c \"COD\" FROM t",
       "SELECT a AS \"Placa\", b AS \"Nome Completo\", c AS \"cod\" FROM t"},
      {"SELECT DISTINCT a Valor FROM t", "SELECT DISTINCT a AS Valor FROM t"},
      {"SELECT UNIQUE a FROM t", "SELECT DISTINCT a FROM t"},
      {"SELECT CASE WHEN a = 1 THEN 'x' END, CASE WHEN a = 1 THEN 'x' END Y FROM t",
       "SELECT CASE WHEN a = 1 THEN 'x' END, CASE WHEN a = 1 THEN 'x' END AS Y FROM t"},
      {"SELECT a + b, t.c, 'x' lit, 5 n FROM t", "SELECT a + b, t.c, 'x' AS lit, 5 AS n FROM t"},
      {"SELECT COL# FROM t", "SELECT \"col#\" FROM t"},
      {"UPDATE t a SET a.x = 1, a.y = (SELECT 1 FROM dual) WHERE a.z = 2",
       "UPDATE t a SET x = 1, y = (SELECT 1 FROM dual) WHERE a.z = 2"},
      {"MERGE INTO t USING (SELECT 1 id FROM dual) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.x = s.id",
       "MERGE INTO t USING (SELECT 1 AS id FROM dual) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET x = s.id"},
  });
}

TEST(OracleTranslate, QuotedColumnsKeepTheirCase) {
  // `quoted` is the expected quoted_columns list joined with commas. An empty string means that no
  // output column needs its case kept.
  struct QRow {
    const char* oracle;
    const char* quoted;
  };
  // The list describes the columns the outermost query delivers. A star, or V.*, passes on the
  // quoted names of the derived table beneath it, while selecting just `a` from that table does
  // not pass on "Ano". A lower-case "codigo" is listed because it is not all upper case; "CODIGO"
  // is not. An INSERT column list delivers nothing.
  const QRow rows[] = {
      {"SELECT \"Data\", \"CODIGO\", \"codigo\" FROM t", "Data,codigo"},
      {"SELECT a \"Placa\", b AS \"Nome Completo\", c \"COD\" FROM t", "Placa,Nome Completo"},
      {"SELECT t.\"Valor\" FROM t", "Valor"},
      {"SELECT * FROM (SELECT placa AS \"Placa\" FROM x)", "Placa"},
      {"SELECT 0 SEL, V.* FROM (SELECT a \"Ano\" FROM x) V", "Ano"},
      {"SELECT a FROM (SELECT a \"Ano\" FROM x)", ""},
      {"INSERT INTO t (\"Data\") VALUES (1)", ""},
  };
  for (const QRow& r : rows) {
    SCOPED_TRACE(r.oracle);
    EXPECT_EQ(Join(TranslateOracle(r.oracle).quoted_columns), r.quoted);
  }
}

TEST(OracleTranslate, DerivedTablesGetAnAlias) {
  // PostgreSQL 15 requires a name for a subquery in FROM. The number counts generated names only,
  // so in the second row the subquery already called x uses none and the next one is morvo_dt1. A
  // subquery inside IN gets no alias, and the alias follows the ')' directly, ahead of a line
  // break.
  Check({
      {"SELECT 1 FROM (SELECT 1 FROM dual) WHERE 1 = 1", "SELECT 1 FROM (SELECT 1 FROM dual) morvo_dt1 WHERE 1 = 1"},
      {"SELECT * FROM (SELECT 1 FROM dual) x, (SELECT 2 FROM dual)",
       "SELECT * FROM (SELECT 1 FROM dual) x, (SELECT 2 FROM dual) morvo_dt1"},
      {"SELECT * FROM a JOIN (SELECT id FROM b) ON 1 = 1", "SELECT * FROM a JOIN (SELECT id FROM b) morvo_dt1 ON 1 = 1"},
      {"SELECT * FROM t WHERE id IN (SELECT id FROM u)", "SELECT * FROM t WHERE id IN (SELECT id FROM u)"},
      {"SELECT * FROM (\r\nSELECT a FROM t\r\n)\r\nORDER BY a", "SELECT * FROM (\r\nSELECT a FROM t\r\n) morvo_dt1\r\nORDER BY a"},
  });
}

TEST(OracleTranslate, KindsAndResults) {
  // One statement with the outcome the session acts on; `into` is the returning_into list joined
  // with commas.
  struct KRow {
    const char* oracle;
    StatementKind kind;
    bool rows;
    const char* into;
  };
  // The kind comes from the statement's meaning and not just its first word: a leading parenthesis
  // or WITH still gives Select, and ROLLBACK TO SAVEPOINT is Other, so it cannot be taken for a
  // full rollback. RETURNING yields rows unless INTO names targets, in which case those names go
  // to returning_into.
  const KRow rows[] = {
      {"SELECT 1 FROM dual", StatementKind::Select, true, ""},
      {"  (SELECT a FROM t) UNION (SELECT b FROM u)", StatementKind::Select, true, ""},
      {"WITH x AS (SELECT 1 a FROM dual) SELECT a FROM x", StatementKind::Select, true, ""},
      {"INSERT INTO t (a) SELECT a FROM u", StatementKind::Insert, false, ""},
      {"UPDATE t SET a = :a RETURNING b, c INTO :b, :c", StatementKind::Update, false, "B,C"},
      {"UPDATE t SET a = :a RETURNING b", StatementKind::Update, true, ""},
      {"DELETE t", StatementKind::Delete, false, ""},
      {"MERGE INTO t USING u ON (t.a = u.a) WHEN MATCHED THEN UPDATE SET b = 1", StatementKind::Merge, false, ""},
      {"BEGIN NULL; END;", StatementKind::Block, false, ""},
      {"DECLARE x NUMBER; BEGIN NULL; END;", StatementKind::Block, false, ""},
      {"COMMIT", StatementKind::Commit, false, ""},
      {"rollback;", StatementKind::Rollback, false, ""},
      {"ROLLBACK TO SAVEPOINT x", StatementKind::Other, false, ""},
      {"CREATE TABLE x (a NUMBER)", StatementKind::Ddl, false, ""},
      {"TRUNCATE TABLE x", StatementKind::Ddl, false, ""},
  };
  for (const KRow& r : rows) {
    SCOPED_TRACE(r.oracle);
    const TranslatedSql& t = TranslateOracle(r.oracle);
    EXPECT_EQ(t.kind, r.kind);
    EXPECT_EQ(t.returns_rows, r.rows);
    EXPECT_EQ(Join(t.returning_into), r.into);
  }
  // The INTO target is cut from the text and from params, so `b` is an output and $1 is the one
  // value to send. DDL keeps DEFAULT '' as written, where a query would have it turned into NULL.
  Check({
      {"UPDATE t SET a = :a RETURNING b INTO :b", "UPDATE t SET a = $1 RETURNING b", "A"},
      {"COMMIT;", "COMMIT"},
      {"CREATE TABLE x (a NUMBER, b VARCHAR2(10) DEFAULT '');", "CREATE TABLE x (a NUMBER, b VARCHAR2(10) DEFAULT '')"},
  });
  // A block comes back as written, with the binds it uses.
  const TranslatedSql& b = TranslateOracle("BEGIN x(:a, :B, :a); END;");
  // The final ';' and the :a spelling survive here, unlike in a plain statement, because the block
  // still has to be parsed. The repeated :a is listed once in params.
  EXPECT_EQ(b.text, "BEGIN x(:a, :B, :a); END;");
  EXPECT_EQ(Join(b.params), "A,B");
}

TEST(OracleTranslate, RefusesTextItCannotTake) {
  // One row for each construct that can be left open: a string, a quoted name and a comment.
  Refused({"SELECT 'abc FROM dual", "SELECT \"abc FROM dual", "SELECT 1 /* no end"}, "unterminated");
  Refused({"SELECT (1 FROM dual"}, "missing ')'");
  Refused({"SELECT 1) FROM dual"}, "unbalanced ')'");
  // Oracle's (+) marks an outer join; the statement is refused instead of being passed on without
  // the mark, which would turn it into an inner join and lose rows.
  Refused({"SELECT a FROM t, u WHERE t.a = u.a(+)"}, "outer join");
}

TEST(OracleTranslate, SetRole) {
  // When `ok` is false the other two fields are not looked at.
  struct SRow {
    const char* oracle;
    bool ok;
    const char* role;
    const char* password;
  };
  // A password may start with a digit when unquoted, and a quoted one may contain blanks. The text
  // must match from end to end: a further word after the password makes ParseSetRole return
  // nullopt, as does a missing IDENTIFIED BY.
  const SRow rows[] = {
      {"SET ROLE MORVO_USER IDENTIFIED BY ABC123XYZ", true, "MORVO_USER", "ABC123XYZ"},
      {"set role morvo_user identified by 123ABC;", true, "MORVO_USER", "123ABC"},
      {"SET ROLE \"Minha\" IDENTIFIED BY \"Se cr3t\"", true, "Minha", "Se cr3t"},
      {"SET ROLE X", false, "", ""},
      {"SET ROLE X IDENTIFIED BY a b", false, "", ""},
      {"SELECT 1 FROM dual", false, "", ""},
  };
  for (const SRow& r : rows) {
    SCOPED_TRACE(r.oracle);
    auto req = ParseSetRole(r.oracle);
    // ASSERT, not EXPECT, because the lines below dereference `req`; a mismatch has to leave the
    // test before that.
    ASSERT_EQ(req.has_value(), r.ok);
    if (!req) continue;
    EXPECT_EQ(req->role, r.role);
    EXPECT_EQ(req->password, r.password);
    const TranslatedSql& t = TranslateOracle(r.oracle);
    EXPECT_EQ(t.kind, StatementKind::SetRole);
    // The translated text is what gets cached and may be shown, so the password must not occur in
    // it.
    EXPECT_EQ(t.text.find(r.password), std::string::npos);
    // The role is quoted in its normalized form: morvo_user gives SET ROLE "MORVO_USER", and
    // "Minha" keeps its case. Without the quotes PostgreSQL would fold both to lower case.
    EXPECT_EQ(t.text, std::string("SET ROLE \"") + r.role + "\"");
  }
  // Errors never repeat the text of a SET ROLE statement.
  for (const char* bad : {"SET ROLE R IDENTIFIED BY 'SECRETPW", "SET ROLE R IDENTIFIED BY SECRETPW X"}) {
    // The two texts fail in different ways, one on an unterminated string and the other on a
    // surplus word after the password. Both errors must leave out SECRETPW, since messages tend to
    // end up in logs.
    SCOPED_TRACE(bad);
    try {
      TranslateOracle(bad);
      ADD_FAILURE() << "not refused";
    } catch (const SqlError& e) {
      EXPECT_EQ(std::string(e.what()).find("SECRETPW"), std::string::npos) << e.what();
    }
  }
}

TEST(OracleTranslate, SafeQualifiedNames) {
  struct NRow {
    const char* name;
    bool safe;
  };
  // Up to three parts pass and a fourth fails, as do empty parts from "A..B" or a trailing dot,
  // and a leading digit. Letters are ASCII alone, so "pkg.ação" is rejected.
  const NRow rows[] = {
      {"MORVO_MAT.PKG_INTEGRACAO.ENVIA", true}, {"morvo.set_nls_parameters", true}, {"PROC", true},
      {"_x$1#", true},                          {"A.B.C.D", false},                 {"", false},
      {"A..B", false},                          {"A.", false},                      {"1ABC", false},
      {"A B", false},                           {"A;DROP", false},                  {"A(1)", false},
      {"\"A\"", false},                         {"A--", false},                     {"pkg.ação", false},
  };
  for (const NRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(IsSafeQualifiedName(r.name), r.safe);
  }
}

TEST(OracleTranslate, CachesPerTextAcrossThreads) {
  const TranslatedSql& a = TranslateOracle("SELECT :X FROM dual WHERE 1 = 1");
  // Compares addresses, not contents: equal text must give the very same stored object, which is
  // what lets callers hold on to the reference.
  EXPECT_EQ(&a, &TranslateOracle("SELECT :X FROM dual WHERE 1 = 1"));
  // Mismatches are counted across the threads and asserted once after the joins, so the worker
  // loop does nothing but translate and compare.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i) {
        // There are 50 distinct texts, and each thread starts 7 further on: thread 1 begins at
        // :A7, which thread 0 reaches at i = 7. Threads thus meet on the same texts, both when an
        // entry is first made and when it is found again; 200 rounds take a thread through the set
        // four times.
        std::string sql = "SELECT :A" + std::to_string((t * 7 + i) % 50) + " FROM dual";
        const TranslatedSql& r = TranslateOracle(sql);
        if (r.text != "SELECT $1 FROM dual" || r.params.size() != 1) ++wrong;
      }
    });
  }
  // The threads hold `wrong` by reference, so they must have finished before it is read or goes
  // out of scope. Destroying a thread that is still joinable would also terminate the program.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(OracleTranslate, LocalsOfBlocks) {
  // A local is replaced when it stands alone: v_qtd(1) is a call and x.v_qtd a column, so both
  // stay. REG.QTD is taken because REG is listed as a record.
  TranslatedSql t = TranslateOracleWithLocals(
      "SELECT v_qtd + REG.QTD, v_qtd(1), x.v_qtd FROM t WHERE n = SQL%ROWCOUNT AND SQL%NOTFOUND", {"V_QTD"},
      {"REG"});
  // SQL%NOTFOUND has no parameter of its own; it becomes a test of the row count against 0 and
  // shares $3 with SQL%ROWCOUNT.
  EXPECT_EQ(t.text, "SELECT $1 + $2, v_qtd(1), x.v_qtd FROM t WHERE n = $3 AND ($3 = 0)");
  EXPECT_EQ(Join(t.params), "@V_QTD,@REG.QTD,SQL%ROWCOUNT");
}

}  // namespace
}  // namespace db
