// Query, Database and UpdateSql against a scripted connection: what reaches
// the session, and what comes back as fields. The same behaviour on the real
// server is in query_server_test.cpp.
#include "platform/data/query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/database.h"
#include "platform/data/scripted_connection.h"
#include "platform/data/update_sql.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/text.h"

namespace data {
namespace {

using rtl::Variant;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The values match PostgreSQL's type OIDs for these four types; a scripted column carries one as
// its second member, and the field type is chosen from it.
constexpr uint32_t kNumeric = 1700, kVarchar = 1043, kTimestamp = 1114, kInt8 = 20;
// Packs precision and scale into one column modifier: the precision goes in the high 16 bits, the
// scale in the low ones, and 4 is added. NumericMod(9, 0) gives 9 * 65536 + 4 = 589828. The
// varchar modifiers below carry the same 4, so 34 means a length of 30.
constexpr int32_t NumericMod(int p, int s) { return ((p << 16) | s) + 4; }

// Gives a test one registry, one database named Data_Base and a connection whose replies the test
// scripts through answer. A query can reach the database by its name in the registry or be built
// directly on db.
class Scripted : public ::testing::Test {
 protected:
  void SetUp() override {
    db.SetName("Database1");
    db.SetDatabaseName("Data_Base");
    // The handler looks at answer on each call instead of copying it, so a test may assign or
    // replace answer after SetUp. With answer empty, a statement reports one affected row.
    auto c = std::make_unique<ScriptedConnection>([this](std::string_view sql, const std::vector<Bind>& binds) {
      return answer ? answer(sql, binds) : ScriptedConnection::Affected(1);
    });
    // The raw pointer has to be taken before the move, which leaves c empty. The database owns the
    // connection from then on, and conn is for inspecting the recorded calls.
    conn = c.get();
    db.AttachConnection(std::move(c));
  }

  // Two rows of ID NUMBER(9), NOME VARCHAR2(30), VALOR NUMBER, DATA DATE.
  static StatementResult Rows() {
    // A modifier of -1 stands for a NUMBER without precision. VALOR arrives as a Currency in the
    // first row (105000 scaled is 10.5) and as a double in the second, and the second row's DATA
    // is null, so one set covers mixed value types and nulls.
    return ScriptedConnection::Rows(
        {{"ID", kNumeric, NumericMod(9, 0)}, {"NOME", kVarchar, 34}, {"VALOR", kNumeric, -1}, {"DATA", kTimestamp, 0}},
        {{Variant(int64_t{1}), Variant("Ana"), Variant(rtl::Currency::FromScaled(105000)),
          Variant(rtl::EncodeDate(2024, 1, 31))},
         {Variant(int64_t{2}), Variant("Bruno"), Variant(20.0), Variant::Null()}});
  }

  // Declared before db, which refers to it: members are destroyed in reverse order, so the
  // database goes while its registry still exists.
  DatabaseRegistry registry;
  Database db{registry};
  ScriptedConnection* conn = nullptr;
  ScriptedConnection::Handler answer;
};

// Parameters are found by scanning the SQL text. A name inside quotes or a comment is skipped, and
// names match without regard to case, so :A, :B and :a make two parameters and leave out NAO and
// NEM.
TEST_F(Scripted, ParamsComeFromTheTextAndKeepTheirValuesAcrossChanges) {
  Query q(registry);
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT * FROM T WHERE A = :A AND B = :B");
  q.SQL().Add("AND C = ':NAO' /* :NEM */ AND D = :a");
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.Params()[0].Name(), "A");
  q.ParamByName("a").SetAsInteger(5);
  q.ParamByName("B").SetAsString("x");
  // Changing a line rebuilds the list by name: A keeps its 5, B disappears with its value, and Z
  // appears without one.
  q.SQL().Set(0, "SELECT * FROM T WHERE A = :A AND Z = :Z");
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.ParamByName("A").AsInteger(), 5) << "kept: same name";
  EXPECT_FALSE(q.ParamByName("Z").Bound());
  EXPECT_EQ(q.Params().FindParam("B"), nullptr);
  q.SetName("Q_Teste");
  EXPECT_THAT([&] { q.ParamByName("B"); },
              ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: Parameter 'B' not found")));
  // Z has no value yet, so execution stops before the connection sees a statement, which is why
  // the call list is still empty afterwards.
  EXPECT_THAT([&] { q.ExecSQL(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Q_Teste: No value for parameter 'Z'")));
  EXPECT_TRUE(conn->Calls().empty());
  // Clear counts as giving a value: the parameter is then bound as null, unlike one that was never
  // set, and the same ExecSQL goes through.
  q.ParamByName("Z").Clear();
  q.ExecSQL();
  ASSERT_EQ(conn->Calls().size(), 1u);
  const auto& call = conn->Calls()[0];
  // The text is sent with its placeholders in place and CR LF after each line. Although A occurs
  // twice, as :A and :a, there is one bind for it, followed by the one for Z.
  EXPECT_EQ(call.sql, "SELECT * FROM T WHERE A = :A AND Z = :Z\r\nAND C = ':NAO' /* :NEM */ AND D = :a\r\n");
  ASSERT_EQ(call.binds.size(), 2u);
  EXPECT_EQ(call.binds[0].value, Variant(5));
  EXPECT_EQ(call.binds[0].type, FieldType::Integer);
  EXPECT_TRUE(call.binds[1].value.IsNull());
}

TEST_F(Scripted, ParamsBindByTheirType) {
  Query q(db);
  q.SQL().SetText("BEGIN P(:S, :I, :F, :D, :B, :N, :V); END;");
  // An empty string stays a string value in the bind and does not turn into null.
  q.ParamByName("S").SetAsString("");
  q.ParamByName("I").SetAsInteger(7);
  q.ParamByName("F").SetAsFloat(1.5);
  // SetAsDate drops the time of day: 13:00 on 29 February 2024 is bound as that date at midnight.
  q.ParamByName("D").SetAsDate(rtl::EncodeDateTime(2024, 2, 29, 13, 0, 0));
  // The length is given because the data starts with a zero byte; built from the bare literal, the
  // string would end there and be empty.
  q.ParamByName("B").SetAsBlob(std::string("\0\1", 2));
  q.ParamByName("N").SetDataType(FieldType::Float);
  q.ParamByName("N").Clear();
  // No data type is set here, so it follows from the variant: a 64-bit integer makes the parameter
  // a Largeint.
  q.ParamByName("V").SetValue(Variant(int64_t{12}));
  q.ExecSQL();
  // Binds stand in the order in which their names appear in the text, so index 0 is S and index 6
  // is V.
  const auto& b = conn->Calls().at(0).binds;
  EXPECT_EQ(b[0].value.Type(), rtl::VarType::UString);
  EXPECT_EQ(b[1].value.Type(), rtl::VarType::Integer);
  EXPECT_EQ(b[2].value.Type(), rtl::VarType::Double);
  EXPECT_EQ(b[3].value.AsDateTime(), rtl::EncodeDate(2024, 2, 29));
  EXPECT_EQ(b[4].value.AsString().size(), 2u);
  EXPECT_EQ(b[4].type, FieldType::Blob);
  EXPECT_TRUE(b[5].value.IsNull());
  EXPECT_EQ(b[6].type, FieldType::Largeint);
}

TEST_F(Scripted, OpenTypesFieldsAndRenamesRepeatedColumns) {
  answer = [](std::string_view, const std::vector<Bind>&) {
    // Extends the two standard rows with two more NOME columns and an int8 TOTAL. Each row must
    // grow by the same three values to stay in step with the columns.
    auto r = Rows();
    r.columns.push_back({"NOME", kVarchar, 14});
    r.columns.push_back({"NOME", kVarchar, 14});
    r.columns.push_back({"TOTAL", kInt8, -1});
    for (auto& row : r.rows) {
      row.push_back(Variant("x"));
      row.push_back(Variant("y"));
      row.push_back(Variant(int64_t{3}));
    }
    return r;
  };
  Query q(registry);
  // The registry finds Data_Base under this spelling too, as database names are matched without
  // regard to case.
  q.SetDatabaseName("data_base");
  q.SQL().Add("SELECT ...");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 7);
  struct Case {
    const char* name;
    FieldType type;
    int size;
    rtl::VarType held;
  };
  // Expected mapping from column to field. NUMBER(9) becomes Integer, while a NUMBER without
  // precision and an int8 both become Float holding a double. String sizes are the modifier less
  // 4, so 34 gives 30 and 14 gives 10. Repeated names get _1 and _2 in column order.
  const Case cases[] = {
      {"ID", FieldType::Integer, 0, rtl::VarType::Integer},
      {"NOME", FieldType::String, 30, rtl::VarType::String},
      {"VALOR", FieldType::Float, 0, rtl::VarType::Double},
      {"DATA", FieldType::DateTime, 0, rtl::VarType::Date},
      {"NOME_1", FieldType::String, 10, rtl::VarType::String},
      {"NOME_2", FieldType::String, 10, rtl::VarType::String},
      {"TOTAL", FieldType::Float, 0, rtl::VarType::Double},
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(cases[i].name);
    Field& f = q.Fields(i);
    EXPECT_EQ(f.FieldName(), cases[i].name);
    EXPECT_EQ(f.DataType(), cases[i].type);
    EXPECT_EQ(f.Size(), cases[i].size);
    EXPECT_EQ(f.Value().Type(), cases[i].held);
  }
  EXPECT_DOUBLE_EQ(q.FieldByName("VALOR").AsFloat(), 10.5);
  EXPECT_EQ(q.RecordCount(), 2);
  q.Next();
  EXPECT_TRUE(q.FieldByName("DATA").IsNull());
  EXPECT_EQ(db.DataSetCount(), 1);
}

// Every way of changing the lines reaches the next statement, a change
// inside BeginUpdate too before its EndUpdate.
TEST_F(Scripted, TheStatementSentIsTheTextAsItStandsNow) {
  std::vector<std::string> sent;
  answer = [&](std::string_view sql, const std::vector<Bind>&) {
    sent.emplace_back(sql);
    return ScriptedConnection::Affected(1);
  };
  Query q(db);
  q.SQL().Add("UPDATE A");
  q.ExecSQL();
  q.SQL().Set(0, "UPDATE B");
  q.ExecSQL();
  // From here to EndUpdate the lines change while the list is in its update state. The two
  // statements run in between must already show the added and the inserted line, not the text as
  // it was at BeginUpdate.
  q.SQL().BeginUpdate();
  q.SQL().Add("SET X = 1");
  q.ExecSQL();
  q.SQL().Insert(0, "-- c");
  q.ExecSQL();
  q.SQL().EndUpdate();
  q.ExecSQL();
  q.SQL().Delete(0);
  q.ExecSQL();
  q.SQL().SetText("UPDATE C");
  q.ExecSQL();
  // The fourth and fifth entries are equal on purpose: EndUpdate itself changes no text, so the
  // statement after it repeats the one before.
  const std::vector<std::string> want = {"UPDATE A\r\n",
                                         "UPDATE B\r\n",
                                         "UPDATE B\r\nSET X = 1\r\n",
                                         "-- c\r\nUPDATE B\r\nSET X = 1\r\n",
                                         "-- c\r\nUPDATE B\r\nSET X = 1\r\n",
                                         "UPDATE B\r\nSET X = 1\r\n",
                                         "UPDATE C\r\n"};
  EXPECT_EQ(sent, want);
}

// The columns' names, repeated ones renamed, find their fields in any case;
// with a calculated field beside them too, after a reopen as well.
TEST_F(Scripted, ColumnsAreFoundByNameWithAndWithoutCalculatedFields) {
  // The names collide in two steps. "nome" equals NOME apart from case and becomes nome_1, keeping
  // its own letters; the column really called NOME_1 then clashes with that new name and becomes
  // NOME_1_1.
  std::vector<ResultColumn> columns = {{"Ação", kVarchar, 14}, {"PREÇO", kNumeric, -1}, {"NOME", kVarchar, 14},
                                       {"nome", kVarchar, 14}, {"NOME_1", kVarchar, 14}};
  // Brings the result to 45 columns, with CAMPO_0 at index 5 and CAMPO_39 at index 44. A
  // calculated field therefore lands at index 45.
  for (int i = 0; i < 40; ++i) columns.push_back({"CAMPO_" + std::to_string(i), kNumeric, -1});
  std::vector<Variant> row(columns.size(), Variant(int64_t{1}));
  answer = [&](std::string_view, const std::vector<Bind>&) { return ScriptedConnection::Rows(columns, {row}); };
  const std::vector<std::string> names = {"Ação", "PREÇO", "NOME", "nome_1", "NOME_1_1"};
  for (bool calculated : {false, true}) {
    SCOPED_TRACE(calculated ? "with a calculated field" : "columns only");
    Query q(db);
    q.SQL().Add("SELECT ...");
    // Added before the open, yet it comes after the columns of the result, so the column indexes
    // are the same in both rounds.
    if (calculated) q.AddCalculatedField("TOTAL", FieldType::Float);
    for (int open = 0; open < 2; ++open) {
      q.Open();
      ASSERT_EQ(q.FieldCount(), static_cast<int>(columns.size()) + (calculated ? 1 : 0));
      for (int i = 0; i < q.FieldCount(); ++i) {
        const std::string name = q.Fields(i).FieldName();
        SCOPED_TRACE(name);
        EXPECT_EQ(q.Fields(i).Index(), i);
        // Compares addresses: the lookup must return the very field at this position, not another
        // one with an equal name. The lower-case lookup below also covers the accented letters.
        EXPECT_EQ(q.FindField(name), &q.Fields(i));
        EXPECT_EQ(q.FindField(rtl::AnsiLowerCase(name)), &q.Fields(i));
        if (static_cast<size_t>(i) < names.size()) EXPECT_EQ(name, names[static_cast<size_t>(i)]);
      }
      EXPECT_EQ(q.FindField("ação"), &q.Fields(0));
      EXPECT_EQ(q.FindField("campo_39"), &q.Fields(44));
      EXPECT_EQ(q.FindField("CAMPO_40"), nullptr);
      // Case is ignored but accents are not, so ACAO does not match Ação.
      EXPECT_EQ(q.FindField("ACAO"), nullptr);
      if (calculated) EXPECT_EQ(q.FindField("total"), &q.Fields(45));
      q.Close();
    }
  }
}

// Each open makes the fields of its own columns, fewer or more than before.
TEST_F(Scripted, AReopenWithOtherColumnsMakesItsOwnFields) {
  // Captured by reference, so the loop below sets how many columns the next open returns.
  size_t width = 0;
  answer = [&](std::string_view, const std::vector<Bind>&) {
    std::vector<ResultColumn> columns;
    std::vector<Variant> row;
    for (size_t i = 0; i < width; ++i) {
      columns.push_back({"C" + std::to_string(i), kVarchar, 14});
      row.emplace_back("v" + std::to_string(i));
    }
    return ScriptedConnection::Rows(columns, {row});
  };
  Query q(db);
  q.SQL().Add("SELECT ...");
  // The widths grow and shrink in turn, so fields or name entries left from a wider open would
  // show up in a narrower one.
  for (size_t w : {2, 30, 1, 3}) {
    SCOPED_TRACE(w);
    width = w;
    q.Open();
    ASSERT_EQ(q.FieldCount(), static_cast<int>(w));
    for (size_t i = 0; i < w; ++i) {
      EXPECT_EQ(q.Fields(static_cast<int>(i)).FieldName(), "C" + std::to_string(i));
      EXPECT_EQ(q.FieldByName("c" + std::to_string(i)).AsString(), "v" + std::to_string(i));
    }
    // One past the last column. At width 1 this looks for C1, which did exist in the preceding
    // open with 30 columns and must be gone.
    EXPECT_EQ(q.FindField("C" + std::to_string(w)), nullptr);
    q.Close();
  }
}

TEST_F(Scripted, ABookmarkTakenBeforeAReopenFindsTheSamePosition) {
  answer = [](std::string_view, const std::vector<Bind>&) { return Rows(); };
  Query q(db);
  q.SQL().Add("SELECT ...");
  q.Open();
  q.Next();
  // Taken on the second row. The reopened query starts on the first row again, so reading ID 2
  // after GotoBookmark shows that the position was restored.
  Bookmark b = q.GetBookmark();
  q.Close();
  q.Open();
  q.GotoBookmark(b);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
}

TEST_F(Scripted, PersistentFieldsFixTypesAndNameWhatMustBeThere) {
  answer = [](std::string_view, const std::vector<Bind>&) { return Rows(); };
  Query q(db);
  q.SQL().Add("SELECT ...");
  // Fields defined before the open decide which columns are exposed, in what order and with what
  // type: VALOR comes first although it is the third column, and as BCD it holds a Currency.
  Field& valor = q.AddField("VALOR", FieldType::BCD);
  q.AddField("ID", FieldType::Smallint);
  valor.SetDisplayFormat("0.00");
  q.Open();
  EXPECT_EQ(q.FieldCount(), 2) << "only the defined fields";
  EXPECT_EQ(&q.Fields(0), &valor);
  EXPECT_EQ(valor.Value().Type(), rtl::VarType::Currency);
  // The pattern is written with a point, but the text shown uses a decimal comma.
  EXPECT_EQ(valor.DisplayText(), "10,50");
  EXPECT_EQ(q.FieldByName("ID").Value().Type(), rtl::VarType::Smallint);
  EXPECT_EQ(q.FindField("NOME"), nullptr);
  q.Close();
  EXPECT_EQ(valor.DisplayFormat(), "0.00") << "persistent fields keep their properties";
  // The result has no column FALTA. A defined field without its column makes the open fail and
  // leaves the query closed.
  q.AddField("FALTA", FieldType::String, 5);
  EXPECT_THROW(q.Open(), rtl::EDatabaseError);
  EXPECT_FALSE(q.Active());
}

TEST_F(Scripted, StatementsThatReturnNoRowsAndThatReturnRows) {
  Query q(db);
  q.SetName("Q");
  q.SQL().Add("UPDATE T SET A = 1");
  answer = [](std::string_view, const std::vector<Bind>&) { return ScriptedConnection::Affected(3); };
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 3);
  // The scripted reply has an affected count and no columns, so there is nothing to open a cursor
  // on; the error carries the query's name as a prefix.
  EXPECT_THAT([&] { q.Open(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Q: Error creating cursor handle")));
  EXPECT_FALSE(q.Active());
  answer = [](std::string_view, const std::vector<Bind>&) { return Rows(); };
  q.Open();
  EXPECT_THROW(q.ExecSQL(), rtl::EDatabaseError) << "not on an open query";
  int closes = 0;
  q.AfterClose = [&](DataSet&) { ++closes; };
  q.SQL().Add("WHERE 1 = 1");
  EXPECT_FALSE(q.Active()) << "changing the text closes the query";
  EXPECT_EQ(closes, 1);
  q.SQL().Clear();
  EXPECT_THROW(q.Open(), rtl::EDatabaseError);
}

TEST_F(Scripted, OutBindsComeBackIntoTheParams) {
  answer = [](std::string_view, const std::vector<Bind>&) {
    StatementResult r;
    // The reply offers a value for both names. ParamDirection decides what is taken: ID is Output
    // and receives 42, NOME is Input and keeps its own value.
    r.out_values = {{"ID", Variant(int64_t{42})}, {"NOME", Variant("x")}};
    return r;
  };
  Query q(db);
  q.SQL().Add("BEGIN SELECT 42, 'x' INTO :ID, :NOME FROM DUAL; END;");
  q.ParamByName("ID").SetDirection(ParamDirection::Output);
  q.ParamByName("ID").SetDataType(FieldType::Integer);
  q.ParamByName("NOME").SetDirection(ParamDirection::Input);
  q.ParamByName("NOME").SetAsString("antes");
  q.ExecSQL();
  EXPECT_EQ(q.ParamByName("ID").AsInteger(), 42);
  EXPECT_EQ(q.ParamByName("NOME").AsString(), "antes") << "input params are not written";
}

TEST_F(Scripted, ReadOnlyWithoutCachedUpdatesAndAnUpdateObject) {
  answer = [](std::string_view, const std::vector<Bind>&) { return Rows(); };
  Query q(db);
  q.SQL().Add("SELECT ...");
  q.Open();
  EXPECT_FALSE(q.CanModify());
  EXPECT_THROW(q.Edit(), rtl::EDatabaseError);
  UpdateSql upd;
  // Editing needs both parts. The update object alone leaves the query read-only; with cached
  // updates switched on as well it becomes modifiable, without a reopen.
  q.SetUpdateObject(&upd);
  EXPECT_FALSE(q.CanModify()) << "an update object needs cached updates";
  q.SetCachedUpdates(true);
  EXPECT_TRUE(q.CanModify());
  EXPECT_EQ(upd.GetDataSet(), &q);
}

// Adds a query with cached updates and an UpdateSql with a statement for each kind of change.
// Tests start on the first row, ID 1, with the opening SELECT already among the recorded calls.
class Updates : public Scripted {
 protected:
  void SetUp() override {
    // Must come first: it attaches the connection that q.Open() uses at the end of this method.
    Scripted::SetUp();
    // Tells statements apart by their first six characters. Whatever is not a SELECT reports the
    // current value of affected, which a test can change just before applying.
    answer = [this](std::string_view sql, const std::vector<Bind>&) {
      if (sql.substr(0, 6) == "SELECT") return Rows();
      return ScriptedConnection::Affected(affected);
    };
    q.SetName("MainTable");
    q.SQL().Add("SELECT ...");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.ModifySQL().Add("/*PRG #314*/ UPDATE T SET NOME = :NOME, VALOR = :VALOR");
    // OLD_ before a field name asks for the value as it was read, so the row is still found after
    // its key has been edited.
    upd.ModifySQL().Add("WHERE ID = :OLD_ID");
    upd.InsertSQL().Add("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)");
    // NAO_E_CAMPO matches no field of the query, so applying cannot fill it from the row; the test
    // has to set it.
    upd.DeleteSQL().Add("DELETE T WHERE ID = :OLD_ID AND X = :NAO_E_CAMPO");
    q.Open();
  }

  Query q{db};
  UpdateSql upd;
  int64_t affected = 1;
};

TEST_F(Updates, ApplySendsNewValuesAndOldKeys) {
  q.Edit();
  q.FieldByName("ID").SetAsInteger(10);
  q.FieldByName("NOME").SetAsString("Ana Maria");
  q.Post();
  q.Append();
  q.FieldByName("ID").SetAsInteger(3);
  q.FieldByName("NOME").SetAsString("Caio");
  q.Post();
  // Calls are counted from here because the SELECT of the fixture is already recorded. The two
  // posted changes then give two statements, in the order they were made.
  size_t before = conn->Calls().size();
  q.ApplyUpdates();
  ASSERT_EQ(conn->Calls().size(), before + 2);
  const auto& modify = conn->Calls()[before];
  EXPECT_EQ(modify.Value("NOME").AsString(), "Ana Maria");
  EXPECT_EQ(modify.Value("OLD_ID"), Variant(1)) << "the key as it was read";
  // VALOR was not edited but the statement names it, so its current value is sent along.
  EXPECT_DOUBLE_EQ(modify.Value("VALOR").AsDouble(), 10.5);
  const auto& insert = conn->Calls()[before + 1];
  EXPECT_EQ(insert.Value("ID"), Variant(3));
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(Updates, AChangeThatFindsNoRowFailsTheApply) {
  q.Edit();
  q.FieldByName("NOME").SetAsString("x");
  q.Post();
  // Zero affected rows means the WHERE clause matched nothing. The apply reports this as an error
  // and the change stays pending.
  affected = 0;
  EXPECT_THAT([&] { q.ApplyUpdates(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Update failed")));
  EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(Updates, CommentOnlyStatementsRunNothingAndEmptyOnesRefuse) {
  // A statement made of nothing but a comment counts as present: applying sends nothing and raises
  // no error. A statement with no text at all is refused.
  upd.ModifySQL().SetText("/* inserido para permitir alterar */");
  upd.DeleteSQL().Clear();
  q.Edit();
  q.FieldByName("NOME").SetAsString("x");
  q.Post();
  size_t before = conn->Calls().size();
  q.ApplyUpdates();
  EXPECT_EQ(conn->Calls().size(), before);
  // Clears the modification just applied, so the deletion below is the one change the next apply
  // has to deal with.
  q.CommitUpdates();
  q.Delete();
  EXPECT_THAT([&] { q.ApplyUpdates(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("No SQL statement available")));
}

TEST_F(Updates, AnUpdateRecordHandlerCanUseTheUpdateObject) {
  std::vector<UpdateKind> kinds;
  // The handler runs the statement itself through upd and reports Applied. The single recorded
  // call shows that the query does not then send the change a second time.
  q.OnUpdateRecord = [&](DataSet&, UpdateKind kind, UpdateAction& action) {
    kinds.push_back(kind);
    upd.Apply(kind);
    action = UpdateAction::Applied;
  };
  q.Delete();
  size_t before = conn->Calls().size();
  // Set on the delete query before applying. Apply fills OLD_ID from the row and leaves this value
  // as it is.
  upd.QueryFor(UpdateKind::Delete).ParamByName("NAO_E_CAMPO").SetAsString("z");
  q.ApplyUpdates();
  EXPECT_EQ(kinds, std::vector<UpdateKind>{UpdateKind::Delete});
  ASSERT_EQ(conn->Calls().size(), before + 1);
  EXPECT_EQ(conn->Calls()[before].Value("OLD_ID"), Variant(1));
  EXPECT_EQ(conn->Calls()[before].Value("NAO_E_CAMPO"), Variant("z")) << "params without a field are left alone";
}

// ---- database component and registry ------------------------------------------

TEST(DatabaseComponent, ConnectsFromItsParamsAndRunsAfterConnectOnlyThen) {
  DatabaseRegistry registry;
  Database db(registry);
  db.SetDatabaseName("Data_Base");
  db.Params().Add("SERVER NAME=morvo");
  db.Params().Add("USER NAME=MORVO_DEMO");
  std::vector<std::string> seen;
  // The connector receives the database's parameters and returns the connection. Looking up "user
  // name" finds the entry written as USER NAME, so parameter names ignore case.
  db.SetConnector([&](const StringList& p) {
    seen.push_back("connect " + p.Value("SERVER NAME") + " " + p.Value("user name"));
    return std::make_unique<ScriptedConnection>();
  });
  db.AfterConnect = [&](Database& d) {
    seen.push_back("after connect");
    // Runs a query while the database is still opening. The new connection must already be usable
    // here; the single "connect" entry expected below shows that this query does not start another
    // one.
    Query q(d);
    q.SQL().Add("BEGIN MORVO.SET_NLS_PARAMETERS; END;");
    q.ExecSQL();
  };

  db.AttachConnection(std::make_unique<ScriptedConnection>());
  EXPECT_TRUE(db.Connected());
  EXPECT_TRUE(seen.empty()) << "attaching is not connecting";
  // Parameters are locked while connected; after Close the same line is accepted.
  EXPECT_THROW(db.Params().Add("PASSWORD=x"), rtl::EDatabaseError) << "no new params while connected";
  db.Close();
  db.Params().Add("PASSWORD=x");

  Query q(registry);
  q.SetDatabaseName("DATA_BASE");
  q.SQL().Add("DELETE T");
  q.ExecSQL();  // a closed database connects for its query
  EXPECT_EQ(seen, (std::vector<std::string>{"connect morvo MORVO_DEMO", "after connect"}));
  EXPECT_TRUE(db.Connected());
}

TEST(DatabaseComponent, AFailingAfterConnectFailsTheConnection) {
  DatabaseRegistry registry;
  Database db(registry);
  db.SetConnector([](const StringList&) { return std::make_unique<ScriptedConnection>(); });
  // An exception from AfterConnect leaves through Open, and the connection already made is
  // dropped, so the database does not stay half set up.
  db.AfterConnect = [](Database&) { throw rtl::EDatabaseError("ORA-01979: missing or invalid password for role"); };
  EXPECT_THROW(db.Open(), rtl::EDatabaseError);
  EXPECT_FALSE(db.Connected());
}

TEST(DatabaseComponent, ClosingClosesItsDatasetsAndUnknownNamesAreErrors) {
  DatabaseRegistry registry;
  // Held by pointer so that the test can destroy the database while the queries still exist.
  auto db = std::make_unique<Database>(registry);
  db->SetDatabaseName("Data_Base");
  db->AttachConnection(std::make_unique<ScriptedConnection>([](std::string_view, const std::vector<Bind>&) {
    return ScriptedConnection::Rows({{"X", 23, -1}}, {{Variant(1)}});
  }));
  Query a(registry), b(registry), other(registry);
  a.SetDatabaseName("Data_Base");
  b.SetDatabaseName("Data_Base");
  // Naming an unknown database is accepted here; the name is looked up when the query opens, and
  // that is where the error appears.
  other.SetDatabaseName("Outra");
  for (Query* q : {&a, &b, &other}) q->SQL().Add("SELECT 1 X FROM DUAL");
  a.Open();
  b.Open();
  EXPECT_EQ(db->DataSetCount(), 2);
  EXPECT_THAT([&] { other.Open(); }, ThrowsMessage<rtl::EDatabaseError>(StrEq("Database 'Outra' not found")));
  db->CloseDataSets();
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(b.Active());
  EXPECT_TRUE(db->Connected());
  // Reopened so that the rename and the destruction below both happen with a dataset open.
  a.Open();
  EXPECT_THROW(db->SetDatabaseName("X"), rtl::EDatabaseError);
  db.reset();  // the component goes: its datasets close, the queries survive
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(registry.Find("Data_Base"), nullptr);
  EXPECT_THROW(a.Open(), rtl::EDatabaseError);
}

TEST(DatabaseComponent, TransactionsGoToTheConnection) {
  DatabaseRegistry registry;
  Database db(registry);
  EXPECT_THROW(db.StartTransaction(), rtl::EDatabaseError) << "closed";
  auto c = std::make_unique<ScriptedConnection>();
  // Kept to read the log after ownership has passed to the database.
  ScriptedConnection* conn = c.get();
  db.AttachConnection(std::move(c));
  EXPECT_FALSE(db.InTransaction());
  db.StartTransaction();
  EXPECT_TRUE(db.InTransaction());
  // A second start inside a transaction is refused and leaves no entry in the log. After Rollback
  // a new one may begin.
  EXPECT_THROW(db.StartTransaction(), rtl::EDatabaseError);
  db.Rollback();
  db.StartTransaction();
  db.Commit();
  EXPECT_EQ(conn->TransactionLog(), (std::vector<std::string>{"START", "ROLLBACK", "START", "COMMIT"}));
}

}  // namespace
}  // namespace data
