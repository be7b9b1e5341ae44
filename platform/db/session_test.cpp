/*
 * Runs Oracle-style SQL through db::Session against a live PostgreSQL server and checks the rows,
 * errors and transaction state that come back. Host() is the session under test. A second session
 * from Connect() sees just what Host() has committed, and Exec() and Scalar() work outside
 * Host()'s transaction too, so they serve to prepare data and to look at it independently. Some
 * tests go below the session to the raw libpq handle, to adopt it, trace its protocol or disturb
 * its prepared statements. Where a transaction is opened, the order of start, work, outside look
 * and end is the thing tested, so moving a line changes its meaning.
 */
#include "platform/db/session.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/db/testing/database_test.h"

namespace db {
namespace {

// A table of its own per test, reachable by the test users.
class SessionTest : public testing::DatabaseTest {
 protected:
  // A fatal assertion in the base SetUp() returns from that function alone, so the check stops the
  // DDL from running on a fixture that was not set up. The role name is quoted in the grants
  // because PostgreSQL folds unquoted names to lower case and would look for morvo_user.
  void SetUp() override {
    testing::DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    Exec(R"(
      CREATE TABLE morvo.item (id numeric(10) CONSTRAINT pk_item PRIMARY KEY, nome varchar(30),
                               peso numeric(12,3), data oracle.date);
      CREATE TABLE morvo.outro (id numeric(10));
      CREATE SEQUENCE morvo.sq_item;
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.item, morvo.outro TO "MORVO_USER";
      GRANT USAGE, SELECT ON morvo.sq_item TO "MORVO_USER";)");
  }

  // Counts what `s` itself can see: its own uncommitted rows plus what others have committed.
  // `where` is pasted into the text as it stands, so it must be a complete condition; the default
  // 1 = 1 keeps the WHERE clause valid. COUNT(*) without grouping yields one row even on an empty
  // table, which is why at(0).at(0) holds.
  int64_t Count(Session& s, const std::string& where = "1 = 1") {
    return s.Execute("SELECT COUNT(*) N FROM MORVO.ITEM WHERE " + where).rows.at(0).at(0).AsInt64();
  }

  // Leaves PESO and DATA null. Giving the same id twice breaks pk_item, and the tests use that as
  // their usual way to make a statement fail.
  void Insert(Session& s, int id, const std::string& nome = "x") {
    s.Execute("INSERT INTO MORVO.ITEM (ID, NOME) VALUES (:ID, :NOME)",
              {{"ID", rtl::Variant(int32_t{id})}, {"NOME", rtl::Variant(nome)}});
  }
};

// --- Results and binds ----------------------------------------------------

TEST_F(SessionTest, ResultColumnsAreUpperCaseUnlessQuoted) {
  // PostgreSQL would report the unquoted alias as um, so the session has to give it back as UM. A
  // quoted alias in mixed case keeps its spelling, yet lookup by name ignores case: "dois" finds
  // "Dois" at index 1. An unknown name throws instead of yielding an empty value.
  Result r = Host().Execute(R"(SELECT 1 um, 2 "Dois", 3 AS "TRES" FROM DUAL)");
  ASSERT_EQ(r.columns.size(), 3u);
  EXPECT_EQ(r.columns[0].name, "UM");
  EXPECT_EQ(r.columns[1].name, "Dois");
  EXPECT_EQ(r.columns[2].name, "TRES");
  EXPECT_EQ(r.ColumnIndex("dois"), 1);
  EXPECT_EQ(r.Value(0, "um").AsInteger(), 1);
  EXPECT_THROW(r.Value(0, "QUATRO"), rtl::EDatabaseError);
}

TEST_F(SessionTest, ValuesComeBackInTheRuntimesTypes) {
  Exec(R"(INSERT INTO morvo.item VALUES (7, 'ação', 12.5, '2026-03-05 14:07:09'), (8, NULL, NULL, NULL))");
  // The six columns cover the ways a runtime type is chosen. ID is numeric(10), without decimals,
  // and becomes Int64; PESO is numeric(12,3) and becomes Currency; PESO * 2 is a numeric
  // expression with no declared precision and becomes Double; COUNT is a bigint and becomes Int64.
  Result r = Host().Execute("SELECT ID, NOME, PESO, DATA, PESO * 2 DOBRO, COUNT(*) OVER () N FROM MORVO.ITEM ORDER BY ID");
  ASSERT_EQ(r.rows.size(), 2u);
  const auto& row = r.rows[0];
  EXPECT_EQ(row[0].Type(), rtl::VarType::Int64);
  EXPECT_EQ(row[0].AsInt64(), 7);
  EXPECT_EQ(row[1].Type(), rtl::VarType::UString);
  EXPECT_EQ(row[1].AsString(), "ação");
  EXPECT_EQ(row[2].Type(), rtl::VarType::Currency);
  // Currency is scaled by 10000, so 12.5 is written as 125000.
  EXPECT_EQ(row[2].AsCurrency(), rtl::Currency::FromScaled(125000));
  EXPECT_EQ(row[3].Type(), rtl::VarType::Date);
  EXPECT_EQ(row[3].AsDateTime(), rtl::EncodeDateTime(2026, 3, 5, 14, 7, 9));
  EXPECT_EQ(row[4].Type(), rtl::VarType::Double);
  EXPECT_DOUBLE_EQ(row[4].AsDouble(), 25.0);
  EXPECT_EQ(row[5].Type(), rtl::VarType::Int64);
  for (const rtl::Variant& v : r.rows[1]) {
    // In the second row ID is 8 and the window count is 2; the four columns between and beside
    // them must be null. The address comparison finds the position, since the range loop has no
    // index.
    if (&v == &r.rows[1][0] || &v == &r.rows[1][5]) continue;
    EXPECT_TRUE(v.IsNull());
  }
  // The column types travel for the dataset layer: numeric(12,3) and the date domain's base.
  EXPECT_EQ(r.columns[2].type, pg_type::kNumeric);
  // PostgreSQL packs numeric precision and scale into one number and adds 4: for numeric(12,3)
  // that is 786432 + 3 + 4 = 786439. Code that unpacks it must take the 4 off first.
  EXPECT_EQ(r.columns[2].typmod, ((12 << 16) | 3) + 4);
  EXPECT_EQ(r.columns[3].type, pg_type::kTimestamp);
}

TEST_F(SessionTest, BytesComeBackRaw) {
  Exec("CREATE TABLE morvo.imagem (b bytea); INSERT INTO morvo.imagem VALUES (decode('00ff4142', 'hex'));"
       "GRANT SELECT, INSERT ON morvo.imagem TO \"MORVO_USER\"");
  Result r = Host().Execute("SELECT B FROM MORVO.IMAGEM");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].Type(), rtl::VarType::String);
  // The literal is split because a hex escape takes as many hex digits as follow, and A and B are
  // hex digits. The explicit length 4 is needed because the leading zero byte would otherwise end
  // the string at once.
  EXPECT_EQ(r.rows[0][0].AsString(), std::string("\0\xff" "AB", 4));
  // and go in raw, through an untyped bind
  Host().Execute("INSERT INTO MORVO.IMAGEM (B) VALUES (:B)", {{"B", rtl::Variant::AnsiString(std::string("\0\x01", 2))}});
  // Reading through encode() checks the bytes as stored, apart from the session's own decoding.
  // The length condition picks the new row, as the first one holds four bytes.
  EXPECT_EQ(Scalar("SELECT encode(b, 'hex') FROM morvo.imagem WHERE length(b) = 2"), "0001");
}

TEST_F(SessionTest, TypedBindsKeepTheirTypeEvenInTheSelectList) {
  // The last second but one of a year, so that adding a day also has to carry into the next month
  // and year.
  const rtl::DateTime when = rtl::EncodeDateTime(2026, 12, 31, 23, 59, 58);
  Params p{{"D", rtl::Variant(when)},
           {"I", rtl::Variant(int32_t{10})},
           {"F", rtl::Variant(2.5)},
           {"C", rtl::Variant(rtl::Currency::FromScaled(12345))},
           {"B", rtl::Variant(true)}};
  // A bind in the select list has no column to take its type from, so the type must come from the
  // Variant. The arithmetic shows that it did: date + 1 moves one day on, and 10 / 4 gives 2.5 as
  // in Oracle, where PostgreSQL's integer division would give 2.
  Result r = Host().Execute("SELECT :D D, :D + 1 AMANHA, :I / 4 Q, :F * 2 F2, :C C, :B B FROM DUAL", p);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsDateTime(), when);
  EXPECT_EQ(r.rows[0][1].AsDateTime(), when + 1);
  EXPECT_DOUBLE_EQ(r.rows[0][2].AsDouble(), 2.5);
  EXPECT_DOUBLE_EQ(r.rows[0][3].AsDouble(), 5.0);
  EXPECT_DOUBLE_EQ(r.rows[0][4].AsDouble(), 1.2345);
  EXPECT_EQ(r.rows[0][5].Type(), rtl::VarType::Boolean);
  EXPECT_TRUE(r.rows[0][5].AsBoolean());
}

TEST_F(SessionTest, TextBindsTakeTheColumnsTypeAsOracleReadsIt) {
  // The same kind of text is read by the type of its target. "12,5" stays untouched in the varchar
  // column, while in the numeric one "1.234,567" has a point for thousands and a comma for
  // decimals and becomes 1234.567. The date is read day first.
  Host().Execute("INSERT INTO MORVO.ITEM (ID, NOME, PESO, DATA) VALUES (:ID, :NOME, :PESO, :DATA)",
                 {{"ID", rtl::Variant("1")},
                  {"NOME", rtl::Variant("12,5")},
                  {"PESO", rtl::Variant("1.234,567")},
                  {"DATA", rtl::Variant("31/01/2026 10:30:00")}});
  EXPECT_EQ(Scalar("SELECT id || '|' || nome || '|' || peso || '|' || data FROM morvo.item"),
            "1|12,5|1234.567|2026-01-31 10:30:00");
  // Empty text is null, as in Oracle.
  Host().Execute("INSERT INTO MORVO.ITEM (ID, NOME, PESO) VALUES (2, :NOME, :PESO)",
                 {{"NOME", rtl::Variant("")}, {"PESO", rtl::Variant("")}});
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item WHERE id = 2 AND nome IS NULL AND peso IS NULL"), "1");
}

TEST_F(SessionTest, OneTextWithBindsOfChangingTypes) {
  Exec("INSERT INTO morvo.item (id, nome) VALUES (1, 'um'), (2, 'dois')");
  const char* sql = "SELECT NOME FROM MORVO.ITEM WHERE ID = :ID";
  // The SQL text stays the same while the bind goes from integer to text to double and back, so a
  // statement prepared for one type must not be run blindly with another. Null comes last: ID =
  // NULL is not true for any row, so the result is empty and no error.
  for (rtl::Variant v : {rtl::Variant(int32_t{1}), rtl::Variant("2"), rtl::Variant(1.0), rtl::Variant("1"),
                         rtl::Variant(int64_t{2}), rtl::Variant::Null()}) {
    SCOPED_TRACE(rtl::VarTypeName(v.Type()));
    Result r = Host().Execute(sql, {{"ID", v}});
    if (v.IsNull()) {
      EXPECT_TRUE(r.rows.empty());
    } else {
      ASSERT_EQ(r.rows.size(), 1u);
      EXPECT_EQ(r.rows[0][0].AsString(), v.AsInt64() == 1 ? "um" : "dois");
    }
  }
}

TEST_F(SessionTest, MissingBindIsOraclesError) {
  try {
    Host().Execute("SELECT NOME FROM MORVO.ITEM WHERE ID = :ID");
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-01008: not all variables bound");
  }
}

TEST_F(SessionTest, RowsAffectedAndReturningInto) {
  Exec("INSERT INTO morvo.item (id) VALUES (1), (2), (3)");
  EXPECT_EQ(Host().Execute("UPDATE MORVO.ITEM SET NOME = 'n' WHERE ID > 1").rows_affected, 2);
  // DELETE without FROM is Oracle's form, which PostgreSQL's grammar does not accept, so the
  // session has to translate it. Matching no row is a count of 0, not an error.
  EXPECT_EQ(Host().Execute("DELETE MORVO.ITEM WHERE ID = 99").rows_affected, 0);
  Params p;
  p.SetOutput("NOVO");
  // The sequence is new, so NEXTVAL gives 1 and the stored id is 1 + 10 = 11. PostgreSQL returns
  // RETURNING values as a row; the session moves that row into the output bind, which leaves
  // r.rows empty while rows_affected still says 1.
  Result r = Host().Execute("INSERT INTO MORVO.ITEM (ID, NOME) VALUES (MORVO.SQ_ITEM.NEXTVAL + 10, 'r') RETURNING ID INTO :NOVO", p);
  EXPECT_EQ(r.rows_affected, 1);
  EXPECT_TRUE(r.rows.empty());
  EXPECT_EQ(p.Get("NOVO").AsInt64(), 11);
}

// --- Server errors ---------------------------------------------------------

TEST_F(SessionTest, ErrorsCarryTheServersMessageAndState) {
  Exec("INSERT INTO morvo.item (id) VALUES (1)");
  try {
    Insert(Host(), 1);
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_NE(std::string(e.what()).find("pk_item"), std::string::npos) << e.what();
    // 23505 is PostgreSQL's state for a unique violation. Callers can tell the cause by state and
    // constraint name without reading the message, which may be in another language.
    EXPECT_EQ(e.SqlState(), "23505");
    EXPECT_EQ(e.Constraint(), "pk_item");
  }
  try {
    Host().Execute("SELECT NAO_EXISTE FROM MORVO.ITEM");
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_EQ(e.SqlState(), "42703");
    // The column is searched in lower case because the unquoted name was folded on its way to the
    // server.
    EXPECT_NE(std::string(e.what()).find("nao_existe"), std::string::npos) << e.what();
  }
  // the session goes on
  EXPECT_EQ(Count(Host()), 1);
}

// --- Transactions ------------------------------------------------------------

TEST_F(SessionTest, AutocommitUnlessATransactionWasStarted) {
  auto other = Connect(kUser2);
  Insert(Host(), 1);
  EXPECT_EQ(Count(*other), 1);

  EXPECT_FALSE(Host().InTransaction());
  Host().StartTransaction();
  EXPECT_TRUE(Host().InTransaction());
  // Transactions do not nest. The refused second start must leave the first one open and usable,
  // as the insert and commit after it show.
  EXPECT_THROW(Host().StartTransaction(), rtl::EDatabaseError);
  Insert(Host(), 2);
  // The other session still counts 1, since row 2 is not committed; after Commit() it counts 2.
  // Row 3 is rolled back, so both sessions end at 2.
  EXPECT_EQ(Count(*other), 1);
  Host().Commit();
  EXPECT_FALSE(Host().InTransaction());
  EXPECT_EQ(Count(*other), 2);

  Host().StartTransaction();
  Insert(Host(), 3);
  Host().Rollback();
  EXPECT_FALSE(Host().InTransaction());
  EXPECT_EQ(Count(*other), 2);
  EXPECT_EQ(Count(Host()), 2);
  // Ending no transaction is harmless.
  Host().Commit();
  Host().Rollback();
}

TEST_F(SessionTest, FailingStatementInsideATransactionUndoesOnlyItself) {
  auto other = Connect(kUser2);
  // In PostgreSQL any error aborts the whole transaction and later statements are refused until a
  // rollback. Oracle undoes just the failing statement, and the session must behave that way,
  // which takes a savepoint around the statement. Here four failures fall between the inserts of 1
  // and 2, and both rows must survive to the commit.
  Host().StartTransaction();
  Insert(Host(), 1);
  // a unique-key clash, a bad number the server refuses, one the session refuses
  EXPECT_THROW(Insert(Host(), 1), ServerError);
  EXPECT_THROW(Host().Execute("INSERT INTO MORVO.ITEM (ID) VALUES (TO_NUMBER('abc'))"), ServerError);
  EXPECT_THROW(Host().Execute("INSERT INTO MORVO.ITEM (ID) VALUES (:ID)", {{"ID", rtl::Variant("12x")}}),
               ServerError);
  // a failure in a statement prepared for the first time
  EXPECT_THROW(Host().Execute("SELECT NAO_EXISTE FROM MORVO.ITEM"), ServerError);
  EXPECT_TRUE(Host().InTransaction());
  Insert(Host(), 2);
  EXPECT_EQ(Count(Host()), 2);
  EXPECT_EQ(Count(*other), 0);
  Host().Commit();
  EXPECT_EQ(Count(*other), 2);
}

TEST_F(SessionTest, CommitStatementInsideATransactionStartsTheNextOne) {
  auto other = Connect(kUser2);
  Host().StartTransaction();
  Insert(Host(), 1);
  // COMMIT sent as a statement ends the server's transaction but not the caller's: InTransaction()
  // stays true and the next work belongs to a new transaction. Row 1 is thereby permanent, row 2
  // goes with the ROLLBACK statement, and the last Rollback() really closes the transaction,
  // leaving one row.
  Host().Execute("COMMIT");
  EXPECT_TRUE(Host().InTransaction());
  EXPECT_EQ(Count(*other), 1);
  Insert(Host(), 2);
  Host().Execute("ROLLBACK");
  EXPECT_TRUE(Host().InTransaction());
  Host().Rollback();
  EXPECT_EQ(Count(*other), 1);
}

TEST_F(SessionTest, SequenceValuesAreNotGivenAgainAfterARollback) {
  const char* next = "SELECT MORVO.SQ_ITEM.NEXTVAL SEQUENCIAL FROM DUAL";
  Host().StartTransaction();
  int64_t first = Host().Execute(next).rows[0][0].AsInt64();
  Host().Rollback();
  int64_t second = Host().Execute(next).rows[0][0].AsInt64();
  // Compared with greater-than and not with first + 1, because gaps are allowed. What must hold is
  // that a value taken in a rolled back transaction is not handed out again, here or in another
  // session.
  EXPECT_GT(second, first);
  auto other = Connect(kUser2);
  EXPECT_GT(other->Execute(next).rows[0][0].AsInt64(), second);
}

TEST_F(SessionTest, AnOpenWriteTransactionDoesNotHoldUpAnotherSession) {
  // A wait on a lock would turn into an error here instead of a hang.
  ConnectionParams p = ParamsFor(kUser2);
  p.options = {{"options", "-c lock_timeout=5000"}};
  // Opened directly so that the extra connection option can be passed, which is why the role has
  // to be set by hand on the next line before MORVO tables can be reached.
  auto other = Session::Open(p);
  other->Execute(std::string("SET ROLE MORVO_USER IDENTIFIED BY ") + RolePassword());
  Host().StartTransaction();
  Insert(Host(), 1);
  Host().Execute("UPDATE MORVO.ITEM SET NOME = 'preso' WHERE ID = 1");
  other->Execute("INSERT INTO MORVO.OUTRO (ID) VALUES (1)");
  other->Execute("SELECT COUNT(*) FROM MORVO.ITEM");
  // The other session was in autocommit, so its row shows at once, while Host()'s insert stays
  // invisible until its commit below.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.outro"), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "0");
  Host().Commit();
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "1");
}

// --- Blocks ------------------------------------------------------------------

TEST_F(SessionTest, BlockThatFailsHalfwayLeavesNothingBehind) {
  // The third insert repeats key 1, so the block fails after two statements have succeeded. Run
  // without a client transaction, the block must still be one unit, and neither table may keep a
  // row.
  const char* block = R"(
    BEGIN
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (1, 'primeiro');
      INSERT INTO MORVO.OUTRO (ID) VALUES (1);
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (1, 'repetido');
    END;)";
  EXPECT_THROW(Host().Execute(block), ServerError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.outro"), "0");

  // Inside a client transaction: the work before the block stays.
  Host().StartTransaction();
  Insert(Host(), 5);
  EXPECT_THROW(Host().Execute(block), ServerError);
  EXPECT_TRUE(Host().InTransaction());
  // Row 5 alone: the block's two good inserts are undone, the client's earlier insert is not.
  EXPECT_EQ(Count(Host()), 1);
  Host().Commit();
  EXPECT_EQ(Scalar("SELECT string_agg(id::text, ',') FROM morvo.item"), "5");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.outro"), "0");
}

// Inside a client transaction the block's savepoint goes out with its first
// statement and its release with its last one: whichever statement fails,
// nothing of the block stays, and a block that ends well leaves no savepoint.
TEST_F(SessionTest, BlockSavepointTravelsWithTheFirstAndLastStatements) {
  // The failing loop is built to break on its second pass. With R.ID = 1 it inserts 10 and then
  // 20; with R.ID = 2 it inserts 2 * 10 = 20 and clashes. Rows 10 and 20 must then both vanish,
  // leaving "1,2". The other cases move the end of the block around: into a loop, into a loop that
  // never runs, or to no server statement whatsoever.
  struct Row {
    const char* name;
    const char* block;
    bool fails;
    const char* items;  // after the block, in the client's transaction
  } rows[] = {
      {"a loop whose last row fails", R"(
        BEGIN
          FOR R IN (SELECT ID FROM MORVO.ITEM WHERE ID IN (1, 2) ORDER BY ID) LOOP
            INSERT INTO MORVO.ITEM (ID, NOME) VALUES (R.ID * 10, 'copia');
            INSERT INTO MORVO.ITEM (ID) VALUES (20 - R.ID * 0);
          END LOOP;
        END;)", true, "1,2"},
      {"a loop that ends the block", R"(
        BEGIN
          FOR R IN (SELECT ID FROM MORVO.ITEM WHERE ID IN (1, 2) ORDER BY ID) LOOP
            UPDATE MORVO.ITEM SET NOME = 'visto' WHERE ID = R.ID;
          END LOOP;
        END;)", false, "1,2"},
      {"a loop without rows", R"(
        BEGIN
          FOR R IN (SELECT ID FROM MORVO.ITEM WHERE ID = 99) LOOP
            UPDATE MORVO.ITEM SET NOME = 'nunca' WHERE ID = R.ID;
          END LOOP;
        END;)", false, "1,2"},
      {"nothing for the server", "BEGIN NULL; END;", false, "1,2"},
      {"the first statement fails", "BEGIN INSERT INTO MORVO.ITEM (ID) VALUES (1); END;", true, "1,2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Exec("DELETE FROM morvo.item");
    Host().StartTransaction();
    Insert(Host(), 1);
    Insert(Host(), 2);
    if (r.fails) {
      EXPECT_THROW(Host().Execute(r.block), ServerError);
    } else {
      Host().Execute(r.block);
    }
    EXPECT_TRUE(Host().InTransaction());
    const Result ids = Host().Execute("SELECT ID FROM MORVO.ITEM ORDER BY ID");
    std::string items;
    for (const auto& row : ids.rows) items += (items.empty() ? "" : ",") + row[0].AsString();
    EXPECT_EQ(items, r.items);
    // No savepoint of the block is left open.
    PGresult* res = PQexec(Host().Handle(), "RELEASE SAVEPOINT morvo_block");
    // Releasing a savepoint that does not exist is an error, so failure is the wanted answer here.
    // It goes through the raw handle, past the session's own savepoints, and leaves the server's
    // transaction aborted; nothing but the rollback may follow.
    EXPECT_EQ(PQresultStatus(res), PGRES_FATAL_ERROR);
    PQclear(res);
    Host().Rollback();
  }
}

TEST_F(SessionTest, BlockWithCommitCommitsTheOpenTransaction) {
  auto other = Connect(kUser2);
  Host().StartTransaction();
  Insert(Host(), 1);
  // The COMMIT in the block covers the client's row 1 as well as the block's row 2. Row 3 falls
  // into the transaction that follows and is lost with the Rollback() below.
  Host().Execute("BEGIN INSERT INTO MORVO.ITEM (ID) VALUES (2); COMMIT; INSERT INTO MORVO.ITEM (ID) VALUES (3); END;");
  EXPECT_TRUE(Host().InTransaction());
  EXPECT_EQ(Count(*other), 2);
  Host().Rollback();
  EXPECT_EQ(Count(*other), 2);
  EXPECT_EQ(Count(Host(), "ID = 3"), 0);

  // A failure after the block's COMMIT undoes only what came after it.
  Host().StartTransaction();
  EXPECT_THROW(Host().Execute("BEGIN INSERT INTO MORVO.ITEM (ID) VALUES (4); COMMIT; "
                              "INSERT INTO MORVO.ITEM (ID) VALUES (5); INSERT INTO MORVO.ITEM (ID) VALUES (5); END;"),
               ServerError);
  EXPECT_TRUE(Host().InTransaction());
  Host().Commit();
  // Row 4 was committed inside the block before the second 5 clashed, so the rollback to undo the
  // block can reach back no further than that COMMIT. Rows 1 and 2 are from the first half of the
  // test.
  EXPECT_EQ(Scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM morvo.item"), "1,2,4");
}

TEST_F(SessionTest, BlockHandlerKeepsEarlierWorkUnlessItRaises) {
  // A PL/pgSQL handler would undo everything its block had done before the error. Oracle keeps it,
  // so 'antes' must stay. The failing insert jumps straight to the handler, so row 2 is never
  // tried, and since the handler swallows the error the block counts as a success.
  const char* handled = R"(
    BEGIN
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (1, 'antes');
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (1, 'repetido');
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (2, 'nunca');
    EXCEPTION WHEN OTHERS THEN
      INSERT INTO MORVO.OUTRO (ID) VALUES (9);
    END;)";
  Host().Execute(handled);
  EXPECT_EQ(Scalar("SELECT string_agg(nome, ',') FROM morvo.item"), "antes");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.outro"), "1");

  // RAISE passes the first error on, so the block as a whole fails: row 3 goes, and so does the
  // handler's own insert of 8. The caller sees the original 23505, and the tables stay as the
  // first block left them.
  const char* raised = R"(
    BEGIN
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (3, 'antes');
      INSERT INTO MORVO.ITEM (ID, NOME) VALUES (1, 'repetido');
    EXCEPTION WHEN OTHERS THEN
      INSERT INTO MORVO.OUTRO (ID) VALUES (8);
      RAISE;
    END;)";
  try {
    Host().Execute(raised);
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_EQ(e.SqlState(), "23505");
  }
  EXPECT_EQ(Count(Host()), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.outro"), "1");
}

TEST_F(SessionTest, BlockOutBindsAndRaiseApplicationError) {
  Exec("INSERT INTO morvo.item (id, nome) VALUES (1, 'um')");
  // The same Params serve both blocks: ID goes in, NOME and NOVO come out. The SELECT runs before
  // the UPDATE, so NOME holds "um" and NOVO the changed "um!".
  Params p{{"ID", rtl::Variant(int32_t{1})}};
  p.SetOutput("NOME");
  p.SetOutput("NOVO");
  Host().Execute(R"(
    BEGIN
      SELECT NOME INTO :NOME FROM MORVO.ITEM WHERE ID = :ID;
      UPDATE MORVO.ITEM SET NOME = NOME || '!' WHERE ID = :ID RETURNING NOME INTO :NOVO;
    END;)",
                 p);
  EXPECT_EQ(p.Get("NOME").AsString(), "um");
  EXPECT_EQ(p.Get("NOVO").AsString(), "um!");

  try {
    // Reuses `p`, whose ID is still 1, hence "Lote 1". The outputs this block does not mention are
    // no error. The message is compared whole, so nothing may be put before or after Oracle's
    // text.
    Host().Execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Lote ' || :ID || ' fechado'); END;", p);
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-20001: Lote 1 fechado");
  }
  try {
    Host().Execute("DECLARE v NUMBER; BEGIN SELECT ID INTO v FROM MORVO.ITEM WHERE ID < 0; END;");
    FAIL() << "no error";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-01403: no data found");
  }
}

TEST_F(SessionTest, PackageVariablesAreSessionState) {
  // The package variable lives on the server as a custom setting named after schema, package and
  // variable, and settings belong to one connection. Values are kept as text, so 42 reads back as
  // "42".
  Host().Execute("BEGIN MORVO.PKG_TESTE.V_LOTE := :L; END;", {{"L", rtl::Variant(int32_t{42})}});
  EXPECT_EQ(Host().Execute("SELECT current_setting('morvo.pkg_teste.v_lote') V FROM DUAL").rows[0][0].AsString(), "42");
  auto other = Connect(kUser2);
  // The second argument makes current_setting give null for an unknown name instead of an error;
  // null shows that the first session's value did not leak into this one.
  EXPECT_TRUE(other->Execute("SELECT current_setting('morvo.pkg_teste.v_lote', true) V FROM DUAL").rows[0][0].IsNull());
}

// --- Connections, passwords and roles ---------------------------------------

TEST_F(SessionTest, WrongPasswordFailsToConnectClearly) {
  ConnectionParams p = ParamsFor(kUser);
  const std::string right = p.password;
  // Built from the start of the right password, so that a message quoting either of them would be
  // caught by the two searches below. The user name must appear, the passwords must not.
  p.password = "errada-" + right.substr(0, 3) + "x";
  try {
    Session::Open(p);
    FAIL() << "connected";
  } catch (const ConnectionError& e) {
    std::string m = e.what();
    EXPECT_EQ(e.SqlState(), "28P01");
    EXPECT_NE(m.find("password authentication failed"), std::string::npos) << m;
    EXPECT_NE(m.find(kUser), std::string::npos) << m;
    EXPECT_EQ(m.find(p.password), std::string::npos) << m;
    EXPECT_EQ(m.find(right), std::string::npos) << m;
  }
  p.password.clear();
  EXPECT_THROW(Session::Open(p), ConnectionError);
  // Starts again from good parameters, so that the server name is the one thing wrong and the
  // error can be about nothing else.
  p = ParamsFor(kUser);
  p.server = "nao_existe";
  try {
    Session::Open(p);
    FAIL() << "connected";
  } catch (const ConnectionError& e) {
    EXPECT_NE(std::string(e.what()).find("nao_existe"), std::string::npos) << e.what();
  }
}

TEST_F(SessionTest, SetRoleChecksThePasswordAndNeverShowsIt) {
  auto s = Connect(kUser, false);
  // One character longer than the real password, so it differs whatever the real one holds.
  // substr(2) needs a password of at least two characters.
  const std::string wrong = "ZZ" + RolePassword().substr(2) + "9";
  try {
    s->Execute("SET ROLE MORVO_USER IDENTIFIED BY " + wrong);
    FAIL() << "role set with a wrong password";
  } catch (const ServerError& e) {
    EXPECT_STREQ(e.what(), "ORA-01979: missing or invalid password for role 'MORVO_USER'");
    EXPECT_EQ(std::string(e.what()).find(wrong), std::string::npos);
  }
  EXPECT_EQ(s->Execute("SELECT CURRENT_USER U FROM DUAL").rows[0][0].AsString(), kUser);

  s->Execute("SET ROLE MORVO_USER IDENTIFIED BY " + RolePassword());
  EXPECT_EQ(s->Execute("SELECT CURRENT_USER U, USER S FROM DUAL").rows[0][0].AsString(), kRole);
  // In PostgreSQL USER means the same as CURRENT_USER and would change with the role. Oracle's
  // USER is the login user, so the session has to keep the two apart.
  EXPECT_EQ(s->Execute("SELECT USER S FROM DUAL").rows[0][0].AsString(), kUser);

  // Inside a transaction a refused role leaves the transaction usable.
  s->StartTransaction();
  Insert(*s, 1);
  // The refusal must not abort the transaction on the server, or the count after it would fail and
  // row 1 would be lost.
  EXPECT_THROW(s->Execute("SET ROLE MORVO_USER IDENTIFIED BY " + wrong), ServerError);
  EXPECT_EQ(Count(*s), 1);
  s->Commit();

  // Nothing of it reached the server's log.
  std::ifstream log(testing::VarDir() + "/pgdata/log/postgresql.log");
  // If the log cannot be opened, these checks are passed over and the test can still succeed. The
  // connection password is searched for along with the two role passwords.
  if (log) {
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find(wrong), std::string::npos);
    EXPECT_EQ(text.str().find(RolePassword()), std::string::npos);
    EXPECT_EQ(text.str().find(Password(kUser)), std::string::npos);
  }
}

// What a plant user's own SQL shell gets: the error text, else the first cell.
std::string Shell(PGconn* c, const std::string& sql) {
  // Copies the text out before PQclear, since PQgetvalue and PQresultErrorField point into the
  // result. Just the primary message is used, without severity or position, so the expected texts
  // can be compared whole. A null cell and a result without rows both give an empty string.
  PGresult* r = PQexec(c, sql.c_str());
  std::string out;
  if (PQresultStatus(r) == PGRES_TUPLES_OK)
    out = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
  else if (PQresultStatus(r) == PGRES_COMMAND_OK)
    out = "ok";
  else
    out = std::string("error: ") + PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  PQclear(r);
  return out;
}

TEST_F(SessionTest, TheServerKeepsTheRolesRightsFromAUserWithoutItsPassword) {
  // PostgreSQL lets everyone execute a new function by default, so the refusal expected for
  // morvo.conta() below depends on the database setup having taken that default away.
  Exec(
      "INSERT INTO morvo.item (id) VALUES (1); CREATE FUNCTION morvo.conta() RETURNS bigint LANGUAGE sql "
      "AS 'SELECT count(*) FROM morvo.item'");
  // A bare connection without the role. The session's own checks play no part here, so each
  // refusal comes from the server.
  testing::Handle shell = OpenHandle(kUser2, false);
  PGconn* c = shell.get();
  struct Case {
    const char* sql;
    const char* error;
  };
  const Case refused[] = {
      {"SELECT count(*) FROM morvo.item", "permission denied for table item"},
      {"UPDATE morvo.item SET nome = 'x'", "permission denied for table item"},
      {"DELETE FROM morvo_mat.integracao_api", "permission denied for schema morvo_mat"},
      {"SELECT nextval('morvo.sq_item')", "permission denied for sequence sq_item"},
      {"SELECT morvo.conta()", "permission denied for function conta"},
      {"SET ROLE \"MORVO_USER\"", "permission denied to set role \"MORVO_USER\""},
      {"GRANT \"MORVO_USER\" TO \"MORVO_TESTE2\"", "must have admin option on role \"MORVO_USER\""},
      {"SELECT count(*) FROM morvo_cofre.senha_papel", "permission denied for schema morvo_cofre"},
      {"DELETE FROM morvo_cofre.papel_habilitado", "permission denied for schema morvo_cofre"},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.sql);
    EXPECT_EQ(Shell(c, k.sql), std::string("error: ") + k.error);
  }
  const std::string enable = "SELECT morvo.habilita_papel('MORVO_USER', '" + RolePassword() + "')";
  const std::string set_role = "SET ROLE \"MORVO_USER\"";
  const std::string denied = "error: permission denied to set role \"MORVO_USER\"";
  // A wrong password lends nothing, in a transaction or outside one.
  EXPECT_EQ(Shell(c, "SELECT morvo.habilita_papel('MORVO_USER', 'ERRADA')"), "f");
  EXPECT_EQ(Shell(c, "BEGIN"), "ok");
  EXPECT_EQ(Shell(c, "SELECT morvo.habilita_papel('MORVO_USER', 'ERRADA')"), "f");
  // The wrong password answered "f" and raised no error, so the transaction is still good and this
  // refusal is about the role itself, not about an aborted transaction.
  EXPECT_EQ(Shell(c, set_role), denied);
  EXPECT_EQ(Shell(c, "ROLLBACK"), "ok");
  // The right one outside a transaction: the grant ends with the statement.
  EXPECT_EQ(Shell(c, enable), "t");
  EXPECT_EQ(Shell(c, set_role), denied);
  // Rolled back: nothing stays.
  EXPECT_EQ(Shell(c, "BEGIN"), "ok");
  EXPECT_EQ(Shell(c, enable), "t");
  EXPECT_EQ(Shell(c, set_role), "ok");
  EXPECT_EQ(Shell(c, "ROLLBACK"), "ok");
  EXPECT_EQ(Shell(c, "SELECT count(*) FROM morvo.item"), "error: permission denied for table item");

  // With the password, the role's rights, for this session only.
  EXPECT_EQ(Shell(c, "BEGIN"), "ok");
  EXPECT_EQ(Shell(c, enable), "t");
  EXPECT_EQ(Shell(c, set_role), "ok");
  EXPECT_EQ(Shell(c, "COMMIT"), "ok");
  // SET ROLE lasts for the session, so it outlives the commit although the membership that allowed
  // it is already gone.
  EXPECT_EQ(Shell(c, "SELECT morvo.conta()"), "1");
  EXPECT_EQ(Shell(c, "SELECT count(*) FROM morvo.item"), "1");
  // The value is 1 because the refused nextval further up took nothing from the sequence.
  EXPECT_EQ(Shell(c, "SELECT nextval('morvo.sq_item')"), "1");
  // No lasting membership may remain, apart from the one held by morvo_porteiro, nor a row in
  // papel_habilitado. The open connection keeps the role just because it is already set, which is
  // why a new connection is refused, and so is this one after SET ROLE NONE.
  EXPECT_EQ(Scalar("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid "
                   "WHERE r.rolname = 'MORVO_USER' AND m.member::regrole::text <> 'morvo_porteiro'"),
            "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo_cofre.papel_habilitado"), "0");
  testing::Handle other = OpenHandle(kUser2, false);
  EXPECT_EQ(Shell(other.get(), set_role), denied);
  // Leaving the role needs the password to come back.
  EXPECT_EQ(Shell(c, "SET ROLE NONE"), "ok");
  EXPECT_EQ(Shell(c, set_role), denied);
}

TEST_F(SessionTest, LostConnectionIsAnErrorNotAHang) {
  Host().StartTransaction();
  Insert(Host(), 1);
  // The server process behind Host() is ended from another connection, so the session learns of
  // the loss when it next sends something.
  const std::string pid = std::to_string(PQbackendPID(Host().Handle()));
  Exec("SELECT pg_terminate_backend(" + pid + ")");
  try {
    Count(Host());
    FAIL() << "no error";
  } catch (const ConnectionError& e) {
    EXPECT_EQ(e.SqlState(), "08006");
  }
  // After the loss the session is neither connected nor in a transaction, and it does not
  // reconnect by itself: queries and StartTransaction() keep throwing. Rollback() alone passes
  // quietly, so cleanup code can call it without a check.
  EXPECT_FALSE(Host().Connected());
  EXPECT_FALSE(Host().InTransaction());
  EXPECT_THROW(Count(Host()), ConnectionError);
  EXPECT_THROW(Host().StartTransaction(), ConnectionError);
  Host().Rollback();  // what the server did anyway
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "0");
}

TEST_F(SessionTest, AdoptedHandleStaysTheOwners) {
  testing::Handle handle = OpenHandle(kUser);
  PGresult* r = PQexec(handle.get(), "BEGIN; INSERT INTO morvo.item (id) VALUES (1)");
  ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK);
  PQclear(r);
  {
    // The owner opened its transaction with plain SQL, so InTransaction() is false: it tells of
    // transactions started through the session. The server is inside one all the same, and the
    // failing insert must be undone alone there too. The inner scope ends the session while the
    // handle lives on.
    auto s = Session::Adopt(handle.get());
    EXPECT_FALSE(s->OwnsHandle());
    EXPECT_FALSE(s->InTransaction());
    // A failure of ours does not spoil the owner's transaction.
    EXPECT_THROW(Insert(*s, 1), ServerError);
    Insert(*s, 2);
    EXPECT_EQ(Count(*s), 2);
  }
  ASSERT_EQ(PQstatus(handle.get()), CONNECTION_OK);
  r = PQexec(handle.get(), "COMMIT");
  // The command tag matters here: COMMIT of an aborted transaction also returns without an error,
  // but with the tag ROLLBACK.
  EXPECT_STREQ(PQcmdStatus(r), "COMMIT");
  PQclear(r);
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "2");
  // Our prepared statements went with the session.
  r = PQexec(handle.get(), "SELECT count(*) FROM pg_prepared_statements");
  EXPECT_STREQ(PQgetvalue(r, 0, 0), "0");
  PQclear(r);
}

TEST_F(SessionTest, CommitOfAFailedTransactionIsNoSuccess) {
  testing::Handle handle = OpenHandle(kUser);
  // The division by zero leaves the handle inside an aborted transaction before the session takes
  // it over.
  PQclear(PQexec(handle.get(), "BEGIN; INSERT INTO morvo.item (id) VALUES (1); SELECT 1/0"));
  auto s = Session::Adopt(handle.get());
  EXPECT_THROW(s->Execute("SELECT 1 FROM DUAL"), ServerError);
  s->StartTransaction();
  try {
    s->Commit();
    FAIL() << "commit reported success";
  } catch (const ServerError& e) {
    // The server answers this COMMIT by rolling back, without an error of its own. The session
    // must turn that into an exception with state 40000, or the caller would believe row 1 was
    // saved.
    EXPECT_EQ(e.SqlState(), "40000");
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.item"), "0");
}

TEST_F(SessionTest, PreparedStatementsSurviveWhatTheServerDoesToThem) {
  Exec("INSERT INTO morvo.item (id, nome) VALUES (1, 'um')");
  const char* sql = "SELECT * FROM MORVO.ITEM WHERE ID = :ID";
  EXPECT_EQ(Host().Execute(sql, {{"ID", rtl::Variant(int32_t{1})}}).columns.size(), 4u);
  // Removes the statements on the server without the session's knowledge. The next run of the same
  // text meets a missing statement and must prepare it again unseen by the caller.
  PQclear(PQexec(Host().Handle(), "DEALLOCATE ALL"));
  EXPECT_EQ(Host().Execute(sql, {{"ID", rtl::Variant(int32_t{1})}}).rows.size(), 1u);
  // SELECT * now has five columns instead of four, and PostgreSQL refuses to run an old prepared
  // statement whose result type has changed. The run below happens inside a transaction, where
  // that refusal must not leave the transaction aborted.
  Exec("ALTER TABLE morvo.item ADD COLUMN extra numeric");
  Host().StartTransaction();
  EXPECT_EQ(Host().Execute(sql, {{"ID", rtl::Variant(int32_t{1})}}).columns.size(), 5u);
  Host().Commit();
}

// The round trips of `f` on `s`: the syncs its protocol trace holds.
template <class F>
int RoundTrips(Session& s, F&& f) {
  // The stream's buffer and size are final once fclose has run, and tracing must stop before that,
  // or libpq would write to a closed stream. The buffer belongs to the caller and is freed after
  // the copy. Tab and newline in the search string match the whole message name. Simple queries
  // send no Sync and are not counted.
  char* buffer = nullptr;
  size_t size = 0;
  FILE* trace = open_memstream(&buffer, &size);
  PQtrace(s.Handle(), trace);
  PQsetTraceFlags(s.Handle(), PQTRACE_SUPPRESS_TIMESTAMPS);
  f();
  PQuntrace(s.Handle());
  std::fclose(trace);
  const std::string text(buffer, size);
  std::free(buffer);
  int syncs = 0;
  for (size_t at = 0; (at = text.find("\tSync\n", at)) != std::string::npos; ++at) ++syncs;
  return syncs;
}

TEST_F(SessionTest, AStatementMetForTheFirstTimeIsPreparedAndRunInOneRoundTrip) {
  const auto kept = [&] {
    // Counts on the server, not in the session, so a statement the session has forgotten but not
    // deallocated would show up.
    return Host().Execute("SELECT COUNT(*) N FROM pg_prepared_statements").rows[0][0].AsInt64();
  };
  Host().Execute("SELECT 1 N FROM DUAL");
  for (bool transaction : {false, true}) {
    SCOPED_TRACE(transaction ? "in a transaction" : "alone");
    if (transaction) Host().StartTransaction();
    // Becomes part of the column names, so the second pass has new texts and again meets each of
    // them for the first time.
    const std::string tag = transaction ? "T" : "A";
    const int64_t before = kept();
    // Typed binds: one round trip, the first time as after.
    for (int run = 0; run < 2; ++run)
      EXPECT_EQ(RoundTrips(Host(), [&] {
                  EXPECT_EQ(Host()
                                .Execute("SELECT :X + 1 N" + tag + " FROM DUAL", {{"X", rtl::Variant(int32_t{run})}})
                                .rows[0][0]
                                .AsInt64(),
                            run + 1);
                }),
                1);
    // One that fails as it runs stays prepared, and the next run works.
    const std::string divide = "SELECT 1 / :X N" + tag + " FROM DUAL";
    EXPECT_THROW(Host().Execute(divide, {{"X", rtl::Variant(int32_t{0})}}), ServerError);
    EXPECT_EQ(Host().Execute(divide, {{"X", rtl::Variant(int32_t{1})}}).rows[0][0].AsInt64(), 1);
    // One the server cannot prepare is not kept; none is left on the server twice.
    EXPECT_THROW(Host().Execute("SELECT NAO_EXISTE" + tag + " FROM DUAL WHERE :X = 1", {{"X", rtl::Variant(int32_t{1})}}),
                 ServerError);
    // Two new ones: the addition and the division. The division stays although its first run
    // failed, since it failed on the value and not in preparing; the text with the unknown column
    // adds nothing.
    EXPECT_EQ(kept(), before + 2);
    if (transaction) {
      Insert(Host(), 1);
      Host().Commit();
      EXPECT_EQ(Count(Host()), 1) << "the transaction stayed usable";
    }
  }
}

TEST_F(SessionTest, PreparedStatementsAreKeptWithinBounds) {
  for (int i = 0; i < 300; ++i) {
    // The number is part of the text and not a bind, so 300 passes make 300 different statements,
    // more than the session may keep.
    Result r = Host().Execute("SELECT " + std::to_string(i) + " N FROM DUAL WHERE :X IS NOT NULL",
                              {{"X", rtl::Variant(int32_t{1})}});
    ASSERT_EQ(r.rows.at(0).at(0).AsInt64(), i);
  }
  Result kept = Host().Execute("SELECT COUNT(*) N FROM pg_prepared_statements");
  // The kept statements, and the statement savepoint with its release.
  EXPECT_LE(kept.rows[0][0].AsInt64(), 258);
  // Text 0 was used longest ago. It must run whether its statement was kept or has to be prepared
  // anew.
  EXPECT_EQ(Host().Execute("SELECT 0 N FROM DUAL WHERE :X IS NOT NULL", {{"X", rtl::Variant(int32_t{1})}}).rows.size(), 1u);
}

// --- Batches ---------------------------------------------------------------

// Statements for Session::ExecuteBatch, each with binds of its own.
struct Batch {
  // Runs in step with `params`: entry i of one belongs to entry i of the other, which Add()
  // maintains.
  std::vector<std::string> texts;
  std::vector<Params> params;

  void Add(std::string text, Params p) {
    texts.push_back(std::move(text));
    params.push_back(std::move(p));
  }
  // The statements point into `params`, so the batch must stay unchanged while it runs. A false
  // result means that the batch was not taken as a whole and nothing of it ran; errors of a batch
  // that did start arrive in `outcome`.
  bool Run(Session& s, BatchOutcome& outcome, const Session::RowCheck& check = [](size_t, int64_t) {}) const {
    std::vector<BatchStatement> statements;
    for (size_t i = 0; i < texts.size(); ++i) statements.push_back(BatchStatement{texts[i], &params[i]});
    return s.ExecuteBatch(statements, check, outcome);
  }
};

TEST_F(SessionTest, ABatchGoesTogetherWhileItsKindsFitThePreparedStatements) {
  // Each text with its bind types is a prepared statement of its own: more
  // of them than the session keeps at once run one by one. Values of other
  // types that bind alike make no other kind.
  const std::function<rtl::Variant(int)> as_int4[] = {
      [](int v) { return rtl::Variant(int32_t{v}); },
      [](int v) { return rtl::Variant::Smallint(static_cast<int16_t>(v)); },
      [](int v) { return rtl::Variant::ShortInt(static_cast<int8_t>(v)); },
      [](int v) { return rtl::Variant::Byte(static_cast<uint8_t>(v)); },
      [](int v) { return rtl::Variant::Word(static_cast<uint16_t>(v)); },
  };
  // The value of PESO is written into the text, so n statements make n different texts with the
  // same bind type.
  auto texts = [](int n) {
    Batch b;
    for (int i = 1; i <= n; ++i)
      b.Add(fmt::format("INSERT INTO MORVO.ITEM (ID, PESO) VALUES (:ID, {})", i), {{"ID", rtl::Variant(int32_t{i})}});
    return b;
  };
  Batch alike;  // 125 combinations of value types, every one binding as int4
  // Counts through 5 * 5 * 5 combinations: i % 5, i / 5 % 5 and i / 25 each pick one of the five
  // makers. The highest id is 125, which still fits the signed 8-bit maker with its limit of 127.
  // PESO is 2 + 3 = 5 in every row.
  for (int i = 0; i < 125; ++i)
    alike.Add("INSERT INTO MORVO.ITEM (ID, PESO) VALUES (:ID, :A + :B)",
              {{"ID", as_int4[i % 5](i + 1)}, {"A", as_int4[i / 5 % 5](2)}, {"B", as_int4[i / 25](3)}});
  struct Case {
    const char* name;
    Batch batch;
    bool together;
  };
  // 64 and 65 stand on either side of the limit. The third case has more statements than that but
  // a single kind, so it must go together.
  const Case cases[] = {{"64 texts", texts(64), true},
                        {"65 texts", texts(65), false},
                        {"one text, values of 125 types binding alike", alike, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM morvo.item");
    BatchOutcome outcome;
    Host().StartTransaction();
    // When the batch is declined, the outcome holds no error and done is 0, and the table stays
    // empty, so a caller can run the same statements one by one without doubling any.
    ASSERT_EQ(c.batch.Run(Host(), outcome), c.together);
    Host().Commit();
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.done, c.together ? c.batch.texts.size() : 0u);
    EXPECT_EQ(Count(Host()), c.together ? static_cast<int64_t>(c.batch.texts.size()) : 0);
  }
  // Works because the 125 alike rows are the last case; the table is emptied before each case and
  // not after it.
  EXPECT_EQ(Count(Host(), "PESO = 5"), 125);
}

TEST_F(SessionTest, ABatchStoppedByTheCheckInALaterPartKeepsWhatRanBeforeIt) {
  Batch b;
  for (int i = 1; i <= 200; ++i)
    b.Add("INSERT INTO MORVO.ITEM (ID, NOME) VALUES (:ID, :NOME)",
          {{"ID", rtl::Variant(int32_t{i})}, {"NOME", rtl::Variant("n" + std::to_string(i))}});
  for (bool own : {false, true}) {
    SCOPED_TRACE(own ? "its own transaction" : "in a transaction");
    Exec("DELETE FROM morvo.item");
    if (!own) Host().StartTransaction();
    BatchOutcome outcome;
    // The index counts from 0, so the check stops at row 151. Run() still returns true, because
    // the batch was taken; the exception thrown by the check is caught and handed over in
    // outcome.error.
    ASSERT_TRUE(b.Run(Host(), outcome, [](size_t i, int64_t) {
      if (i == 150) throw rtl::EDatabaseError("Update failed");
    }));
    if (!own) Host().Commit();
    // done counts the 150 statements accepted before the refused one. That one had already run on
    // the server and stays, which makes 151 rows, with or without a transaction started by the
    // caller.
    EXPECT_EQ(outcome.done, 150u);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(Count(Host()), 151) << "the one refused stays as it ran; none after it";
    EXPECT_EQ(Count(Host(), "NOME = 'n' || ID"), 151);
  }
}

TEST_F(SessionTest, ABatchWhosePreparedStatementGoesMidwayPreparesItAgainAndSendsTheSameValues) {
  // Row 100 takes the insert's prepared statement away, as DEALLOCATE behind
  // the session's back would: the next statement finds it gone.
  Exec(R"(
    CREATE FUNCTION morvo.item_solta() RETURNS trigger LANGUAGE plpgsql AS $$
    DECLARE r record;
    BEGIN
      IF NEW.id = 100 THEN
        FOR r IN SELECT name FROM pg_prepared_statements WHERE statement ILIKE 'insert%' LOOP
          EXECUTE 'DEALLOCATE ' || quote_ident(r.name);
        END LOOP;
      END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER item_solta AFTER INSERT ON morvo.item FOR EACH ROW EXECUTE FUNCTION morvo.item_solta();)");
  Batch b;
  // Three binds that all depend on i, so a value sent again for the wrong statement would show in
  // the row.
  for (int i = 1; i <= 200; ++i)
    b.Add("INSERT INTO MORVO.ITEM (ID, NOME, PESO) VALUES (:ID, :NOME, :PESO)",
          {{"ID", rtl::Variant(int32_t{i})},
           {"NOME", rtl::Variant("n" + std::to_string(i))},
           {"PESO", rtl::Variant(i * 0.5)}});
  Host().StartTransaction();
  BatchOutcome outcome;
  ASSERT_TRUE(b.Run(Host(), outcome));
  Host().Commit();
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(outcome.done, 200u);
  // Counting 200 rows whose columns agree with their own ID proves that none was skipped at the
  // break and none took its neighbour's values; a row sent twice would have clashed with the
  // primary key.
  EXPECT_EQ(Count(Host(), "NOME = 'n' || ID AND PESO = ID * 0.5"), 200);
}

TEST_F(SessionTest, AdoptedHandleWithOtherDateStyleStillReadsDates) {
  testing::Handle handle = OpenHandle(kUser);
  // The server would now write this date as 05/03/2026 and not in ISO form. Read month first it
  // would become 3 May, so the expected 5 March catches a mix-up.
  PQclear(PQexec(handle.get(), "SET DateStyle = 'SQL, DMY'"));
  auto s = Session::Adopt(handle.get());
  Result r = s->Execute("SELECT TO_DATE('05/03/2026 14:07', 'DD/MM/YYYY HH24:MI') D FROM DUAL");
  EXPECT_EQ(r.rows.at(0).at(0).AsDateTime(), rtl::EncodeDateTime(2026, 3, 5, 14, 7, 0));
}

TEST_F(SessionTest, TwoThreadsShareOneSession) {
  // A libpq connection must not be used by two threads at the same moment, so the session has to
  // let their calls in one after the other. The ids run from 0 to 24 and from 100 to 124 and
  // cannot clash, hence 50 rows.
  Session& s = Host();
  auto work = [&s](int base) {
    for (int i = 0; i < 25; ++i)
      s.Execute("INSERT INTO MORVO.ITEM (ID) VALUES (:ID)", {{"ID", rtl::Variant(int32_t{base + i})}});
  };
  std::thread a(work, 0), b(work, 100);
  a.join();
  b.join();
  EXPECT_EQ(Count(s), 50);
}

}  // namespace
}  // namespace db
