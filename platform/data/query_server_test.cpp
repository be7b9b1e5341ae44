// The dataset layer on the real server: a database component on a host's
// handle or a connection of its own, queries in the Oracle dialect, cached
// updates through update statements inside transactions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/json_rows.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/query.h"
#include "platform/data/session_connection.h"
#include "platform/data/update_sql.h"
#include "platform/db/session.h"
#include "platform/db/testing/database_test.h"
#include "platform/rtl/exceptions.h"

namespace data {
namespace {

using rtl::Variant;

// Gives the tests a table of three items with ids 1 to 3 and a Database attached to an open handle
// under the name Data_Base. Only Ana has a date, and no row has a photo. Queries made here find
// the database by that name through the registry, as a window's queries would.
class OnServer : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    Exec(R"(
      CREATE TABLE morvo.teste_item (
        id numeric(9) PRIMARY KEY,
        nome varchar(30) NOT NULL,
        peso numeric(12,3),
        data oracle.date,
        foto bytea);
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.teste_item TO "MORVO_USER";
      INSERT INTO morvo.teste_item VALUES
        (1, 'Ana', 10.5, '2024-01-31 10:00:00', NULL),
        (2, 'bruno', 20, NULL, NULL),
        (3, 'Carla', 30.25, NULL, NULL);)");
    handle_ = OpenHandle();
    db_.SetName("Database1");
    db_.SetDatabaseName("Data_Base");
    db_.SetHandle(handle_.get());
  }

  void TearDown() override {
    main_.reset();  // its handlers may point into the finished test body
    // The component lets go of the handle before the handle itself is released on the next line.
    db_.Close();
    handle_.reset();
    DatabaseTest::TearDown();
  }

  // A query on "Data_Base" with this text.
  std::unique_ptr<Query> Make(const std::string& sql) {
    // The query comes back closed, with its params already read from the text, so a test can bind
    // values before opening it.
    auto q = std::make_unique<Query>(registry_);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  }

  // The list window's main query: cached updates through an update object.
  void MakeMainTable() {
    main_ = Make("SELECT ID, NOME, PESO, DATA, FOTO FROM MORVO.TESTE_ITEM ORDER BY ID");
    main_->SetName("MainTable");
    main_->SetCachedUpdates(true);
    // The WHERE clause uses :OLD_ID, the value as read, so a row is still found when its ID was
    // edited. FOTO is selected but none of the three statements writes it.
    upd_.ModifySQL().SetText(
        "/*PRG #314*/ UPDATE MORVO.TESTE_ITEM SET ID = :ID, NOME = :NOME, PESO = :PESO, DATA = :DATA\n"
        "WHERE ID = :OLD_ID");
    upd_.InsertSQL().SetText("INSERT INTO MORVO.TESTE_ITEM (ID, NOME, PESO, DATA) VALUES (:ID, :NOME, :PESO, :DATA)");
    upd_.DeleteSQL().SetText("DELETE MORVO.TESTE_ITEM WHERE ID = :OLD_ID");
    main_->SetUpdateObject(&upd_);
    main_->Open();
  }

  // The whole table comes back as one string, such as "1:Ana,2:bruno", in element 0 of the vector.
  // It is read with Scalar rather than through a Query, so it shows what reached the table and not
  // what is in a dataset's cache.
  std::vector<std::string> Names() {
    return {Scalar("SELECT string_agg(id || ':' || nome, ',' ORDER BY id) FROM morvo.teste_item")};
  }

  db::testing::Handle handle_;  // declared first: the component lets go of it before it closes
  DatabaseRegistry registry_;
  Database db_{registry_};
  UpdateSql upd_;
  // Declared last and so destroyed first: it holds a pointer to upd_ and uses the registry and the
  // database above.
  std::unique_ptr<Query> main_;
};

// Names after a colon count as params only in live SQL. The text has five other candidates to get
// wrong: one in a string, two in a block comment, one in a line comment and a second :ID. That
// leaves ID and 1, in order of first appearance, and a param name may be a plain number.
TEST_F(OnServer, ParamsAreReadOutsideStringsAndCommentsAndNamedOnce) {
  auto q = Make(
      "SELECT ID, ':NAO' TEXTO, 'a -- b' OUTRO /* :NEM :ISTO */\n"
      "  FROM MORVO.TESTE_ITEM -- :NADA\n"
      " WHERE (ID = :ID OR :ID IS NULL) AND NOME <> :1\n"
      " ORDER BY ID");
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->Params()[0].Name(), "ID");
  EXPECT_EQ(q->Params()[1].Name(), "1");
  q->ParamByName("ID").SetAsInteger(2);
  q->ParamByName("1").SetAsString("x");
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("ID").AsInteger(), 2);
  // The colon and the dashes inside the quotes come back as data, so the text was not cut or
  // altered there either.
  EXPECT_EQ(q->FieldByName("TEXTO").AsString(), ":NAO");
  EXPECT_EQ(q->FieldByName("OUTRO").AsString(), "a -- b");

  // A new text keeps the values of the params it still names.
  q->SQL().Add("");
  // The param 1 disappears with its text, while ID is still bound to 2; ids 2 and 3 then satisfy
  // ID >= 2, which gives the count of 2.
  q->SQL().SetText("SELECT COUNT(*) N FROM MORVO.TESTE_ITEM WHERE ID >= :ID");
  EXPECT_EQ(q->ParamByName("ID").AsInteger(), 2);
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 2);
  q->Close();
  // Clear counts as giving a value, so the query opens with NULL instead of being refused.
  q->ParamByName("ID").Clear();
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 0) << "a null bind compares as null";
}

// Checks which field types expressions get when no table column stands behind them. Aggregates and
// NVL over numbers come as Float, even COUNT(*) and MAX of an integer column, while the two
// literal numbers passed through the inner select come as Integer.
TEST_F(OnServer, ExpressionColumnsAndNamesAreTypedAsTheOracleDriverDid) {
  auto q = Make(
      "SELECT SYSDATE AGORA, TRUNC(SYSDATE) HOJE, NVL(MAX(NOME), 'x') NOME, NVL(MAX(PESO), 0) PESO,\n"
      "       COUNT(*) QTD, SUM(PESO) TOTAL, MAX(ID) ID, 'abc' TEXTO, id_minusculo_pequeno, \"Quoted Name\"\n"
      "  FROM (SELECT i.*, 1 id_minusculo_pequeno, 2 \"Quoted Name\" FROM MORVO.TESTE_ITEM i) x\n"
      " GROUP BY id_minusculo_pequeno, \"Quoted Name\"");
  q->Open();
  struct Case {
    const char* name;
    FieldType type;
  };
  const Case cases[] = {
      {"AGORA", FieldType::DateTime}, {"HOJE", FieldType::DateTime}, {"NOME", FieldType::String},
      {"PESO", FieldType::Float},     {"QTD", FieldType::Float},     {"TOTAL", FieldType::Float},
      {"ID", FieldType::Float},  // MAX of a NUMBER(9) is a NUMBER
      {"TEXTO", FieldType::String},   {"ID_MINUSCULO_PEQUENO", FieldType::Integer},
      {"Quoted Name", FieldType::Integer},
  };
  ASSERT_EQ(q->FieldCount(), 10);
  // The cases stand in the order of the select list, because they are compared by position.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(q->Fields(i).FieldName(), cases[i].name) << "upper case unless quoted";
    EXPECT_EQ(q->Fields(i).DataType(), cases[i].type) << FieldTypeName(q->Fields(i).DataType());
  }
  // The value itself is a Double, not merely a field labelled Float; AsInteger still gives 3.
  EXPECT_EQ(q->FieldByName("QTD").Value().Type(), rtl::VarType::Double);
  EXPECT_EQ(q->FieldByName("QTD").AsInteger(), 3);
  // 10.5 + 20 + 30.25 from the three rows of the fixture.
  EXPECT_DOUBLE_EQ(q->FieldByName("TOTAL").AsFloat(), 60.75);
  EXPECT_LT(std::abs(q->FieldByName("AGORA").AsDateTime() - rtl::Now()), 1.0);
  // Both columns come from one statement, so cutting the time off AGORA must give exactly HOJE.
  EXPECT_EQ(q->FieldByName("HOJE").AsDateTime(), rtl::DateOf(q->FieldByName("AGORA").AsDateTime()));

  // Table columns: VARCHAR2 sizes, NUMBER(9), NUMBER(12,3), DATE, RAW.
  auto t = Make("SELECT ID, NOME, PESO, DATA, FOTO FROM MORVO.TESTE_ITEM");
  t->Open();
  EXPECT_EQ(t->FieldByName("ID").DataType(), FieldType::Integer);
  EXPECT_EQ(t->FieldByName("NOME").DataType(), FieldType::String);
  EXPECT_EQ(t->FieldByName("NOME").Size(), 30);
  EXPECT_EQ(t->FieldByName("PESO").DataType(), FieldType::Float);
  EXPECT_EQ(t->FieldByName("DATA").DataType(), FieldType::DateTime);
  EXPECT_EQ(t->FieldByName("FOTO").DataType(), FieldType::Blob);
}

// Fields added before opening decide type and size: QTD is Integer here, where COUNT(*) otherwise
// gives a Float. The GROUP BY matters, since an aggregate without it would return one row even
// with WHERE 1 = 0, and the query could not be empty.
TEST_F(OnServer, PersistentFieldsFixWhatAnExpressionLeavesVague) {
  auto q = Make(
      "SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, COUNT(*) QTD FROM DUAL WHERE 1 = 0 GROUP BY 1");
  q->AddField("CONECTOR", FieldType::String, 2);
  q->AddField("CAMPO", FieldType::String, 30);
  q->AddField("QTD", FieldType::Integer);
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_EQ(q->FieldByName("CAMPO").Size(), 30);
  EXPECT_EQ(q->FieldByName("QTD").DataType(), FieldType::Integer);
}

// Walks one dataset through its states and compares the exact list of events after each step. The
// steps build on each other, so moving or removing one changes what the later ones start from.
TEST_F(OnServer, EveryStateTransitionFiresItsEventsInOrder) {
  MakeMainTable();
  Query& q = *main_;
  std::vector<std::string> ev;
  // The handler captures the name by value and the list by reference, so the list must outlive the
  // handlers. They sit on main_, which belongs to the fixture and is let go in TearDown.
  auto note = [&](const char* n) { return [&ev, n](DataSet&) { ev.push_back(n); }; };
  q.BeforeOpen = note("BeforeOpen");
  q.AfterOpen = note("AfterOpen");
  q.BeforeClose = note("BeforeClose");
  q.AfterClose = note("AfterClose");
  q.BeforeScroll = note("BeforeScroll");
  q.AfterScroll = note("AfterScroll");
  q.BeforeInsert = note("BeforeInsert");
  // Filling a field in OnNewRecord adds no event of its own to the expected list.
  q.OnNewRecord = [&](DataSet& d) {
    ev.push_back("OnNewRecord");
    d.FieldByName("PESO").SetAsFloat(0);
  };
  q.AfterInsert = note("AfterInsert");
  q.BeforeEdit = note("BeforeEdit");
  q.AfterEdit = note("AfterEdit");
  q.BeforePost = note("BeforePost");
  q.AfterPost = note("AfterPost");
  q.BeforeCancel = note("BeforeCancel");
  q.AfterCancel = note("AfterCancel");
  q.BeforeDelete = note("BeforeDelete");
  q.AfterDelete = note("AfterDelete");
  // With this handler in place the changes go through it one at a time, so it has to run the
  // update object itself and report Applied.
  q.OnUpdateRecord = [&](DataSet&, UpdateKind kind, UpdateAction& action) {
    ev.push_back(kind == UpdateKind::Insert ? "OnUpdateRecord insert"
                 : kind == UpdateKind::Modify ? "OnUpdateRecord modify"
                                              : "OnUpdateRecord delete");
    upd_.Apply(kind);
    action = UpdateAction::Applied;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> events;
    DataSetState state;
  };
  // The table was opened before the handlers were set, so the first step closes it in order to see
  // a full open. "scroll posts" shows that moving away from an appended record posts it first, and
  // "insert" then "cancel" leaves nothing behind for "apply".
  const Step steps[] = {
      {"close", [&] { q.Close(); }, {"BeforeClose", "AfterClose"}, DataSetState::Inactive},
      {"open", [&] { q.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}, DataSetState::Browse},
      {"next", [&] { q.Next(); }, {"BeforeScroll", "AfterScroll"}, DataSetState::Browse},
      {"edit", [&] { q.Edit(); }, {"BeforeEdit", "AfterEdit"}, DataSetState::Edit},
      {"change", [&] { q.FieldByName("NOME").SetAsString("Bruno"); }, {}, DataSetState::Edit},
      {"post", [&] { q.Post(); }, {"BeforePost", "AfterPost"}, DataSetState::Browse},
      {"insert", [&] { q.Insert(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
       DataSetState::Insert},
      {"cancel", [&] { q.Cancel(); }, {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"},
       DataSetState::Browse},
      {"append",
       [&] {
         q.Append();
         q.FieldByName("ID").SetAsInteger(4);
         q.FieldByName("NOME").SetAsString("Dora");
       },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}, DataSetState::Insert},
      {"scroll posts", [&] { q.First(); }, {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
       DataSetState::Browse},
      {"delete", [&] { q.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
       DataSetState::Browse},
      {"apply",
       [&] { q.ApplyUpdates(); },
       {"OnUpdateRecord modify", "OnUpdateRecord insert", "OnUpdateRecord delete"}, DataSetState::Browse},
      {"commit updates", [&] { q.CommitUpdates(); }, {}, DataSetState::Browse},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    ev.clear();
    s.run();
    EXPECT_EQ(ev, s.events);
    EXPECT_EQ(q.State(), s.state);
  }
  // Row 2 was renamed, row 4 was appended, and First had moved to row 1 before the delete.
  EXPECT_EQ(Names()[0], "2:Bruno,3:Carla,4:Dora");
}

// The log holds one good change and one that breaks the primary key. The failure must leave the
// transaction open for the caller to end, and after the rollback both changes must still be
// pending, including the modify that had succeeded on the server.
TEST_F(OnServer, CachedUpdatesApplyInATransactionAndAFailureKeepsTheLog) {
  MakeMainTable();
  Query& q = *main_;
  q.Locate("ID", 2);
  q.Edit();
  q.FieldByName("NOME").SetAsString("Bruno");
  q.Post();
  q.Append();
  q.FieldByName("ID").SetAsInteger(1);  // taken: the insert will fail
  q.FieldByName("NOME").SetAsString("Duplicado");
  q.Post();

  db_.StartTransaction();
  EXPECT_TRUE(db_.InTransaction());
  EXPECT_THROW(q.ApplyUpdates(), rtl::EDatabaseError);
  EXPECT_TRUE(db_.InTransaction()) << "the transaction is the caller's";
  db_.Rollback();
  EXPECT_EQ(Names()[0], "1:Ana,2:bruno,3:Carla") << "nothing reached the table";
  EXPECT_TRUE(q.UpdatesPending());
  // The three rows read and the appended one.
  EXPECT_EQ(q.RecordCount(), 4);
  // The cursor stands on the record that failed, which is why the Edit below reaches it without a
  // search.
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "Duplicado");

  // The user mends the row and saves again.
  q.Edit();
  q.FieldByName("ID").SetAsInteger(5);
  q.Post();
  db_.StartTransaction();
  q.ApplyUpdates();
  db_.Commit();
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  // The modify of row 2 was sent again with the mended insert, although it had gone through once
  // before the rollback.
  EXPECT_EQ(Names()[0], "1:Ana,2:Bruno,3:Carla,5:Duplicado");
}

// The UPDATE itself succeeds but touches 0 rows. The update object expects exactly one, so this
// has to raise an error and keep the change in the log.
TEST_F(OnServer, AModifyThatFindsNoRowIsNotTakenForApplied) {
  MakeMainTable();
  Exec("DELETE FROM morvo.teste_item WHERE id = 1");  // someone else deleted it
  main_->Edit();
  main_->FieldByName("NOME").SetAsString("x");
  main_->Post();
  EXPECT_THROW(main_->ApplyUpdates(), rtl::EDatabaseError);
  EXPECT_TRUE(main_->UpdatesPending());
}

// Makes one change of each kind, a modify on row 1, a delete of row 2 and an append, and drops
// them all. The row count and the order of the rows must be those of the first read.
TEST_F(OnServer, CancelUpdatesPutsTheRowsBackAndSendsNothing) {
  MakeMainTable();
  Query& q = *main_;
  q.Edit();
  q.FieldByName("PESO").SetAsFloat(99);
  q.Post();
  q.Next();
  q.Delete();
  q.Append();
  q.FieldByName("ID").SetAsInteger(7);
  q.FieldByName("NOME").SetAsString("Novo");
  q.Post();
  q.CancelUpdates();
  EXPECT_FALSE(q.UpdatesPending());
  EXPECT_EQ(q.RecordCount(), 3);
  std::vector<std::string> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.push_back(q.FieldByName("NOME").AsString() + "/" + q.FieldByName("PESO").AsString());
  // AsString writes the decimals with a comma, so 10.5 shows as 10,5 and 20 has no decimals at
  // all.
  EXPECT_EQ(rows, (std::vector<std::string>{"Ana/10,5", "bruno/20", "Carla/30,25"}));
  EXPECT_EQ(Names()[0], "1:Ana,2:bruno,3:Carla");
}

// The table is a working list that lives in the cache: it opens empty, and its statements consist
// of comments only. The update object is still needed, because it is what makes the query
// editable.
TEST_F(OnServer, ACommentOnlyUpdateObjectKeepsACriteriaTableInTheCache) {
  auto q = Make(
      "SELECT RPAD(' ', 2) CONECTOR, RPAD(' ', 30) CAMPO, RPAD(' ', 15) OPERADOR,\n"
      "       RPAD(' ', 40) VALOR1, RPAD(' ', 40) VALOR2\n"
      "  FROM DUAL WHERE 1 = 0");
  UpdateSql criterio;
  criterio.ModifySQL().SetText("/* inserido para permitir alterar */");
  criterio.InsertSQL().SetText("/* inserido para permitir inserir */");
  criterio.DeleteSQL().SetText("/* inserido para permitir excluir */");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(&criterio);
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  for (const char* campo : {"NOME", "PESO"}) {
    q->Append();
    q->FieldByName("CONECTOR").SetAsString("E");
    q->FieldByName("CAMPO").SetAsString(campo);
    q->FieldByName("OPERADOR").SetAsString("IGUAL");
    q->Post();
  }
  // The second record, PESO, is current after the loop and gets the new operator; First then moves
  // to NOME, which is deleted. One row remains.
  q->Edit();
  q->FieldByName("OPERADOR").SetAsString("MAIOR");
  q->Post();
  q->First();
  q->Delete();
  db_.StartTransaction();
  // No statement is found for these changes, so they pass without reaching the server, and the row
  // that remains keeps its values.
  q->ApplyUpdates();  // runs nothing
  db_.Commit();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("CAMPO").AsString(), "PESO");
  EXPECT_EQ(q->FieldByName("OPERADOR").AsString(), "MAIOR");
}

// The check the record editor makes before closing: is there a change in
// the current record? (blobs written; in edit, new and old differ as text;
// in insert, a field that is not null)
bool RegistroAlterado(DataSet& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  for (int i = 0; i < q.FieldCount(); ++i) {
    Field& f = q.Fields(i);
    if (f.IsBlob()) {
      // A write is enough here; the bytes are not compared, so storing the same picture again
      // counts as a change.
      if (f.Modified()) return true;
    } else if (q.State() == DataSetState::Edit) {
      // Comparing as text makes 10.5 written over 10.5 count as no change.
      if (f.NewValue().AsString() != f.OldValue().AsString()) return true;
    } else if (q.State() == DataSetState::Insert) {
      if (!f.IsNull()) return true;
    }
  }
  return false;
}

// Goes through the cases of RegistroAlterado: browsing, an edit without effect, a real change, a
// blob and a new record. Cancel between them brings the record back, so that each case starts
// clean.
TEST_F(OnServer, OldAndNewValuesTellAChangedRecord) {
  MakeMainTable();
  Query& q = *main_;
  EXPECT_FALSE(RegistroAlterado(q)) << "browsing";
  q.Edit();
  EXPECT_FALSE(RegistroAlterado(q)) << "edit without a change";
  q.FieldByName("PESO").SetAsFloat(10.5);
  EXPECT_FALSE(RegistroAlterado(q)) << "the same value again";
  q.FieldByName("PESO").SetAsFloat(11);
  EXPECT_TRUE(RegistroAlterado(q));
  q.Cancel();
  q.Edit();
  // The length is given explicitly, so the string is 4 bytes: 0x89 and the letters PNG.
  q.FieldByName("FOTO").SetAsString(std::string("\x89PNG", 4));
  EXPECT_TRUE(RegistroAlterado(q)) << "a written blob";
  q.Cancel();
  q.Insert();
  EXPECT_FALSE(RegistroAlterado(q)) << "an empty new record";
  q.FieldByName("NOME").SetAsString("x");
  EXPECT_TRUE(RegistroAlterado(q));
  q.Cancel();

  // Posted to the cache: the old value stays the one read until committed.
  q.Edit();
  q.FieldByName("NOME").SetAsString("Ana Maria");
  q.Post();
  // Post only moves the change into the cache. OldValue stays "Ana", so the next Edit already sees
  // a difference before anything is typed.
  EXPECT_EQ(q.FieldByName("NOME").OldValue().AsString(), "Ana");
  q.Edit();
  EXPECT_TRUE(RegistroAlterado(q));
}

// Runs Locate with each option and checks both the answer and the place of the cursor. Without
// options the match is whole and case-sensitive, which is why BRUNO does not find bruno.
TEST_F(OnServer, LocateOptionsOnServerRows) {
  auto q = Make("SELECT ID, NOME, PESO FROM MORVO.TESTE_ITEM ORDER BY ID");
  q->Open();
  struct Case {
    const char* what;
    const char* fields;
    std::vector<Variant> values;
    LocateOptions options;
    int id;  // 0: not found
  };
  const Case cases[] = {
      {"exact", "NOME", {"Carla"}, 0, 3},
      {"case differs", "NOME", {"BRUNO"}, 0, 0},
      {"case-insensitive", "NOME", {"BRUNO"}, loCaseInsensitive, 2},
      {"partial", "NOME", {"Ca"}, loPartialKey, 3},
      {"partial and case-insensitive", "NOME", {"br"}, loPartialKey | loCaseInsensitive, 2},
      {"number", "PESO", {30.25}, 0, 3},
      {"two keys", "ID;NOME", {1, "Ana"}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from the last record shows that a failed search does not move: the cursor must
    // still be on id 3.
    q->Last();
    EXPECT_EQ(q->Locate(c.fields, c.values, c.options), c.id != 0);
    EXPECT_EQ(q->FieldByName("ID").AsInteger(), c.id ? c.id : 3);
  }
  // Lookup searches by ID and returns another field of the record it finds.
  EXPECT_EQ(q->Lookup("ID", 2, "NOME").AsString(), "bruno");
}

// Follows one change through two controls on the same source. What is typed in the edit reaches
// the field on Post, through OnUpdateData, and the grid then sees it through OnDataChange.
TEST_F(OnServer, ADataSourceSharedByTwoFormsControls) {
  MakeMainTable();
  DataSource ds_main(main_.get());
  // The list window's grid column and the detail window's edit, on one source.
  FieldDataLink grid, edit;
  std::string grid_text, edit_text;
  grid.OnDataChange = [&] { grid_text = grid.GetField() ? grid.GetField()->DisplayText() : ""; };
  edit.OnDataChange = [&] { edit_text = edit.GetField() ? edit.GetField()->DisplayText() : ""; };
  // Pushes the control's text into the field; without it, Post would have nothing to take over
  // from the edit.
  edit.OnUpdateData = [&] { edit.GetField()->SetText(edit_text); };
  grid.SetFieldName("NOME");
  edit.SetFieldName("NOME");
  grid.SetSource(&ds_main);
  edit.SetSource(&ds_main);
  // Setting the source is enough to deliver the current record to both controls, with no scroll or
  // reopen.
  EXPECT_EQ(grid_text, "Ana");
  EXPECT_EQ(edit_text, "Ana");

  ASSERT_TRUE(edit.Edit());  // the operator types in the detail window
  edit_text = "Ana Paula";
  // Marks the typed text as waiting. The test calls nothing more on the link, so Post has to ask
  // for the text itself.
  edit.SetModified();
  main_->Post();
  EXPECT_EQ(grid_text, "Ana Paula");
  db_.StartTransaction();
  main_->ApplyUpdates();
  db_.Commit();
  main_->CommitUpdates();
  EXPECT_EQ(Names()[0], "1:Ana Paula,2:bruno,3:Carla");
  main_->Next();
  // A scroll reaches both controls, including the one that was edited before.
  EXPECT_EQ(grid_text, "bruno");
  EXPECT_EQ(edit_text, "bruno");
}

// ---- the database component ------------------------------------------------------

TEST_F(OnServer, AttachReadDetachReplaceParamsAttachAgain) {
  // The rows are the writing session's own: written on the handle.
  PGresult* w = PQexec(handle_.get(), R"(INSERT INTO morvo.morvo_session (name, c_value, n_value) VALUES
      ('*BDE*SERVER NAME', 'srv', 4), ('*BDE*USER NAME', 'MORVO_TESTE', 1), ('OUTRO', 'x', 2))");
  ASSERT_EQ(PQresultStatus(w), PGRES_COMMAND_OK) << PQresultErrorMessage(w);
  // The result belongs to the caller of PQexec and has to be cleared after its status is read.
  PQclear(w);
  int connects = 0;
  db_.AfterConnect = [&](Database&) { ++connects; };
  // Ordered by N_VALUE, so USER NAME with 1 comes before SERVER NAME with 4; the row OUTRO does
  // not match the pattern.
  auto q = Make("SELECT NAME, C_VALUE FROM MORVO.MORVO_SESSION WHERE NAME LIKE '*BDE*%' ORDER BY N_VALUE");
  q->Open();
  std::vector<std::string> lines;
  for (; !q->Eof(); q->Next())
    lines.push_back(q->FieldByName("NAME").AsString().substr(5) + "=" + q->FieldByName("C_VALUE").AsString());
  EXPECT_EQ(lines, (std::vector<std::string>{"USER NAME=MORVO_TESTE", "SERVER NAME=srv"}));
  EXPECT_THROW(db_.Params().Add("X=1"), rtl::EDatabaseError) << "params are fixed while attached";
  db_.SetHandle(nullptr);
  EXPECT_FALSE(q->Active()) << "detaching closes the datasets";
  EXPECT_FALSE(db_.Connected());
  // Possible now that the database is detached; the same kind of change raised an error a few
  // lines above.
  db_.Params().Assign(lines);
  db_.SetHandle(handle_.get());
  EXPECT_TRUE(db_.Connected());
  EXPECT_EQ(db_.Handle(), handle_.get());
  // The query finds the database by name again, so it opens without being set up anew after the
  // detach.
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(connects, 0) << "attaching never runs after-connect";
}

// Here the component opens a connection of its own from its params, unlike the fixture's database,
// which is given a handle. After-connect has to run on that new session: the role it sets must be
// in force for the queries that follow.
TEST_F(OnServer, ConnectsFromItsParamsAndAfterConnectRunsOnThatSession) {
  db_.Close();
  Database own(registry_);
  own.SetName("Database_Login");
  own.SetDatabaseName("Database_Login");
  own.Params().Add("SERVER NAME=" + ServerName());
  own.Params().Add("USER NAME=morvo_teste");
  own.Params().Add("PASSWORD=" + Password(kUser));
  std::string role;
  own.AfterConnect = [&](Database& d) {
    // Built on the Database directly, so it is pinned to it and does not look up the name in the
    // registry.
    Query set_role(d);
    set_role.SQL().Add("SET ROLE MORVO_USER IDENTIFIED BY " + RolePassword());
    set_role.ExecSQL();
    Query who(d);
    who.SQL().Add("SELECT USER U, current_role R FROM DUAL");
    who.Open();
    role = who.FieldByName("U").AsString() + "/" + who.FieldByName("R").AsString();
  };
  own.Open();
  EXPECT_TRUE(own.Connected());
  EXPECT_EQ(role, "MORVO_TESTE/MORVO_USER");

  auto q = std::make_unique<Query>(registry_);
  // Written in lower case on purpose: the registry must find Database_Login whatever the case.
  q->SetDatabaseName("database_login");
  q->SQL().Add("SELECT COUNT(*) N FROM MORVO.TESTE_ITEM");
  q->Open();
  EXPECT_EQ(q->FieldByName("N").AsInteger(), 3);
  // Only q counts, since the two queries of the handler were destroyed when it returned.
  EXPECT_EQ(own.DataSetCount(), 1);
  own.Close();
  EXPECT_FALSE(q->Active());

  // A wrong password fails the connection, with the server's refusal.
  own.Params().SetValue("PASSWORD", "errada");
  EXPECT_THROW(own.Open(), rtl::EDatabaseError);
  EXPECT_FALSE(own.Connected());

  // A failing after-connect fails it too.
  own.Params().SetValue("PASSWORD", Password(kUser));
  own.AfterConnect = [](Database& d) {
    Query bad(d);
    bad.SQL().Add("SET ROLE MORVO_USER IDENTIFIED BY errada");
    bad.ExecSQL();
  };
  EXPECT_THROW(own.Open(), rtl::EDatabaseError);
  // The session had been established by then, but an error in the handler leaves the component
  // disconnected.
  EXPECT_FALSE(own.Connected());
}

// A statement run inside a transaction must not end it. The same UPDATE runs twice, once rolled
// back and once committed, so the weight goes from 10.500 to 11.500 and not to 12.500.
TEST_F(OnServer, TransactionsStayTheClientsUntilItEndsThem) {
  EXPECT_FALSE(db_.InTransaction());
  db_.StartTransaction();
  auto q = Make("UPDATE MORVO.TESTE_ITEM SET PESO = PESO + 1 WHERE ID = :ID");
  q->ParamByName("ID").SetAsInteger(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  EXPECT_TRUE(db_.InTransaction());
  db_.Rollback();
  EXPECT_EQ(Scalar("SELECT peso FROM morvo.teste_item WHERE id = 1"), "10.500");
  db_.StartTransaction();
  // ID is still bound to 1 from the first run; executing does not use up the values.
  q->ExecSQL();
  db_.Commit();
  EXPECT_EQ(Scalar("SELECT peso FROM morvo.teste_item WHERE id = 1"), "11.500");
}

// One prepared INSERT runs three times with new values bound in between. The seconds of the date
// are the loop counter, so each row can be told apart: 23:59:10, 23:59:11 and 23:59:12.
TEST_F(OnServer, PreparedOnceExecutedManyTimesWithBlobsAndDates) {
  auto q = Make("INSERT INTO MORVO.TESTE_ITEM (ID, NOME, DATA, FOTO) VALUES (:ID, :NOME, :DATA, :FOTO)");
  q->Prepare();
  for (int i = 10; i < 13; ++i) {
    q->ParamByName("ID").SetAsInteger(i);
    q->ParamByName("NOME").SetAsString("n" + std::to_string(i));
    q->ParamByName("DATA").SetAsDateTime(rtl::EncodeDateTime(2024, 2, 29, 23, 59, i));
    // The explicit length of 2 keeps the leading zero byte, which would otherwise end the string
    // at once. It must come back intact.
    q->ParamByName("FOTO").SetAsBlob(std::string("\0\xff", 2));
    q->ExecSQL();
  }
  auto r = Make("SELECT ID, DATA, FOTO FROM MORVO.TESTE_ITEM WHERE ID >= 10 ORDER BY ID");
  r->Open();
  EXPECT_EQ(r->RecordCount(), 3);
  EXPECT_EQ(r->FieldByName("DATA").AsDateTime(), rtl::EncodeDateTime(2024, 2, 29, 23, 59, 10));
  EXPECT_EQ(r->FieldByName("FOTO").AsString(), std::string("\0\xff", 2));
  // Index 1 is the second row, with id 11, and its field name is in lower case in the JSON.
  EXPECT_EQ(RowsToJson(*r)[1]["data"], "2024-02-29 23:59:11");
}

// Every cell as its field keeps it, straight from the server's rows: texts
// short and long, empty and null; numbers plain and past the short way's
// fifteen digits; timestamps with and without fractions, before 1899 too.
TEST_F(OnServer, RowsReadIntoTheirFieldsTypesValuesAndNulls) {
  // Row 3 combines a long text with the largest weight that numeric(15,3) allows, and rows 3 and 5
  // spread the nulls over the columns. LIVRE has no precision, so it can take both a 20-digit
  // integer and a small fraction.
  Exec(R"(
    CREATE TABLE morvo.teste_valores (
      id numeric(9), texto varchar(300), peso numeric(15,3), quando timestamp(3), dia oracle.date, livre numeric);
    GRANT SELECT ON morvo.teste_valores TO "MORVO_USER";
    INSERT INTO morvo.teste_valores VALUES
      (1, 'curto', 1.125, '2024-01-31 10:00:00.250', '1899-12-29 06:00:00', 12345678901234567890),
      (2, repeat('x', 16), -0.5, '2024-02-29 23:59:59', '2024-02-29 23:59:59', 0.1),
      (3, repeat('ç', 100), 999999999999.999, NULL, NULL, NULL),
      (4, '', 0, '1970-01-01 00:00:00.001', '0001-01-01 00:00:00', -1.5e-7),
      (5, NULL, NULL, '2024-07-18 13:45:56', '2024-07-18 13:45:56', 3);)");
  auto q = Make("SELECT ID, TEXTO, PESO, QUANDO, DIA, LIVRE FROM MORVO.TESTE_VALORES ORDER BY ID");
  q->Open();
  ASSERT_EQ(q->RecordCount(), 5);
  const Variant null = Variant::Null();
  std::string cedillas;
  for (int i = 0; i < 100; ++i) cedillas += "ç";
  // The wanted cells in the order of the ids. Row 4 expects an empty text and row 5 a null one, so
  // the two must not be taken for each other.
  struct Row {
    Variant texto, peso, quando, dia, livre;
  } rows[] = {
      {Variant::AnsiString("curto"), Variant(1.125), Variant(rtl::EncodeDateTime(2024, 1, 31, 10, 0, 0, 250)),
       Variant(rtl::EncodeDateTime(1899, 12, 29, 6, 0, 0)), Variant(12345678901234567890.0)},
      {Variant::AnsiString(std::string(16, 'x')), Variant(-0.5), Variant(rtl::EncodeDateTime(2024, 2, 29, 23, 59, 59)),
       Variant(rtl::EncodeDateTime(2024, 2, 29, 23, 59, 59)), Variant(0.1)},
      {Variant::AnsiString(cedillas), Variant(999999999999.999), null, null, null},
      {Variant::AnsiString(""), Variant(0.0), Variant(rtl::EncodeDateTime(1970, 1, 1, 0, 0, 0, 1)),
       Variant(rtl::EncodeDateTime(1, 1, 1, 0, 0, 0)), Variant(-1.5e-7)},
      {null, null, Variant(rtl::EncodeDateTime(2024, 7, 18, 13, 45, 56)),
       Variant(rtl::EncodeDateTime(2024, 7, 18, 13, 45, 56)), Variant(3.0)},
  };
  int at = 0;
  for (q->First(); !q->Eof(); q->Next(), ++at) {
    SCOPED_TRACE(at + 1);
    EXPECT_EQ(q->FieldByName("ID").Value(), Variant(int32_t{at + 1}));
    const Row& want = rows[at];
    const std::pair<const char*, const Variant*> fields[] = {
        {"TEXTO", &want.texto}, {"PESO", &want.peso}, {"QUANDO", &want.quando}, {"DIA", &want.dia},
        {"LIVRE", &want.livre}};
    for (const auto& [name, value] : fields) {
      SCOPED_TRACE(name);
      const Variant& got = q->FieldByName(name).Value();
      // The type is compared on its own, so a right number held in the wrong kind of variant is
      // reported by name.
      EXPECT_EQ(rtl::VarTypeName(got.Type()), rtl::VarTypeName(value->Type()));
      EXPECT_TRUE(got == *value) << got.AsString() << " vs " << value->AsString();
    }
  }
  EXPECT_EQ(q->FieldByName("TEXTO").DataType(), FieldType::String);
  q->First();
  // From the first record to the third, whose text is 100 cedillas of 2 bytes each in UTF-8, hence
  // 200.
  q->MoveBy(2);
  EXPECT_EQ(q->FieldByName("TEXTO").AsString().size(), 200u);

  // A value its field cannot keep is refused as it always was, though
  // every other cell comes in its field's type already.
  auto big = Make("SELECT 1 N, 4294967295::oid O FROM DUAL");
  try {
    big->Open();
    FAIL() << "opened";
  } catch (const rtl::EConvertError& e) {
    EXPECT_STREQ(e.what(), "Could not convert variant of type (Int64) into type (Integer)");
  }
  // A failed open leaves the query closed, not half open with the rows that had arrived.
  EXPECT_FALSE(big->Active());
}

// Cached updates sent together: a thousand inserts through the update object,
// as a window would apply a day's boxes.
class ApplyTogether : public OnServer {
 protected:
  static constexpr int kRows = 1000;

  // Appends ids 1 to 1000 in order, so the record that fails in the tests below, 500, has exactly
  // 499 changes before it. Weights go up by quarters: id 500 gets 125.
  void Fill(Query& q) {
    for (int i = 1; i <= kRows; ++i) {
      q.Append();
      q.FieldByName("ID").SetAsInteger(i);
      q.FieldByName("NOME").SetAsString("Caixa " + std::to_string(i));
      q.FieldByName("PESO").SetAsFloat(i * 0.25);
      q.Post();
    }
  }
  // Gives count, lowest and highest id in one string, for example "500 1-500".
  std::string Rows() { return Scalar("SELECT count(*) || ' ' || min(id) || '-' || max(id) FROM morvo.teste_item"); }
};

// Applies the same thousand inserts in four ways, with id 500 already in the table. Sending them
// together must be indistinguishable from sending them singly: the same error, offered with the
// same record, and the same rows left in the table.
TEST_F(ApplyTogether, AFailureHalfwayRaisesForItsRecordAndLeavesWhatOneByOneLeaves) {
  struct Case {
    const char* name;
    bool one_by_one;   // a handler of the window's own sends each change alone, as before
    bool transaction;  // the caller started one
  };
  const Case cases[] = {{"together in a transaction", false, true},
                        {"one by one in a transaction", true, true},
                        {"together without a transaction", false, false},
                        {"one by one without a transaction", true, false}};
  std::vector<std::string> left;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts again from the single row 500, since the one before left 499 inserts in the
    // table.
    Exec("DELETE FROM morvo.teste_item; INSERT INTO morvo.teste_item (id, nome) VALUES (500, 'já gravada')");
    MakeMainTable();
    Query& q = *main_;
    // Setting the handler is what makes ApplyUpdates go record by record; the statements stay the
    // same.
    if (c.one_by_one) {
      q.OnUpdateRecord = [&](DataSet&, UpdateKind kind, UpdateAction& action) {
        upd_.Apply(kind);
        action = UpdateAction::Applied;
      };
    }
    int failed_id = 0;
    // Leaves the action as it came, so the error goes on to the caller after the id is noted.
    q.OnUpdateError = [&](DataSet& ds, rtl::EDatabaseError&, UpdateKind, UpdateAction&) {
      failed_id = ds.FieldByName("ID").AsInteger();
    };
    Fill(q);
    if (c.transaction) db_.StartTransaction();
    try {
      q.ApplyUpdates();
      ADD_FAILURE() << "the duplicate key went through";
    } catch (const db::ServerError& e) {
      EXPECT_EQ(e.SqlState(), "23505");
      // The detail names the key, which shows that the error belongs to record 500 and not to a
      // neighbour in the batch.
      EXPECT_NE(e.Detail().find("(500)"), std::string::npos) << e.Detail();
    }
    EXPECT_EQ(failed_id, 500) << "the error is offered with its own record";
    EXPECT_TRUE(q.UpdatesPending());
    // The 1000 appended records and the row 500 that was read on opening.
    EXPECT_EQ(q.RecordCount(), kRows + 1);
    if (c.transaction) {
      EXPECT_TRUE(db_.InTransaction()) << "the transaction is the caller's and goes on";
      // Commits after the error on purpose: the 499 inserts before it must have survived inside
      // the transaction.
      db_.Commit();
    }
    left.push_back(Rows());
    // The handlers refer to variables of this turn of the loop, so the query goes before they do.
    main_.reset();
  }
  EXPECT_EQ(left[0], "500 1-500") << "the 499 before it and the row that was there";
  // Comparing with the first case covers both ways of sending, with and without a transaction.
  for (const std::string& l : left) EXPECT_EQ(l, left[0]);
}

// The statement finds rows by name, and two rows are now called Ana. The server accepts the
// UPDATE; it is the check for exactly one row that raises the error, and it must stop the changes
// that come after it.
TEST_F(ApplyTogether, AChangeThatTouchesTwoRowsRaisesAndNothingAfterItRuns) {
  Exec("INSERT INTO morvo.teste_item (id, nome) VALUES (4, 'Ana')");  // a second Ana
  auto q = Make("SELECT ID, NOME, PESO FROM MORVO.TESTE_ITEM ORDER BY ID");
  UpdateSql by_name;
  by_name.ModifySQL().SetText("UPDATE MORVO.TESTE_ITEM SET PESO = :PESO WHERE NOME = :OLD_NOME");
  q->SetCachedUpdates(true);
  q->SetUpdateObject(&by_name);
  q->Open();
  std::string failed;
  q->OnUpdateError = [&](DataSet& ds, rtl::EDatabaseError&, UpdateKind, UpdateAction&) {
    failed = ds.FieldByName("NOME").AsString();
  };
  // The order matters: one change before the faulty one, to be kept, and one after it, which must
  // not be sent.
  for (const char* nome : {"bruno", "Ana", "Carla"}) {
    ASSERT_TRUE(q->Locate("NOME", Variant(nome)));
    q->Edit();
    q->FieldByName("PESO").SetAsFloat(1);
    q->Post();
  }
  db_.StartTransaction();
  EXPECT_THAT([&] { q->ApplyUpdates(); },
              ::testing::ThrowsMessage<rtl::EDatabaseError>(::testing::StrEq("Update failed")));
  EXPECT_EQ(failed, "Ana");
  db_.Commit();
  // Id 3 keeps its 30.250, because Carla came after the failure. Both Anas have 1.000, since their
  // statement had already run when its row count was checked, and the commit keeps it.
  EXPECT_EQ(Scalar("SELECT string_agg(id || '=' || coalesce(peso::text, '-'), ',' ORDER BY id) FROM morvo.teste_item"),
            "1=1.000,2=1.000,3=30.250,4=1.000")
      << "bruno applied; both Anas as the statement ran; Carla not sent";
  EXPECT_TRUE(q->UpdatesPending());
}

TEST_F(ApplyTogether, AConnectionLostMidwayRaisesAndLeavesNothingInTheTransaction) {
  // The server ends the session while it inserts the 500th row.
  Exec(R"(
    DELETE FROM morvo.teste_item;
    CREATE FUNCTION morvo.teste_cai() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $$
    BEGIN
      IF NEW.id = 500 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF;
      RETURN NEW;
    END $$;
    CREATE TRIGGER teste_cai BEFORE INSERT ON morvo.teste_item FOR EACH ROW EXECUTE FUNCTION morvo.teste_cai();)");
  // Opened after the table was emptied, so Fill's ids meet no existing row and only the trigger
  // can stop the inserts.
  MakeMainTable();
  int failed_id = 0;
  main_->OnUpdateError = [&](DataSet& ds, rtl::EDatabaseError&, UpdateKind, UpdateAction&) {
    failed_id = ds.FieldByName("ID").AsInteger();
  };
  Fill(*main_);
  db_.StartTransaction();
  // The more specific type is expected, so that a lost connection can be told from a refused
  // statement.
  EXPECT_THROW(main_->ApplyUpdates(), db::ConnectionError);
  EXPECT_EQ(failed_id, 500);
  EXPECT_FALSE(db_.InTransaction()) << "the transaction went with the connection";
  EXPECT_TRUE(main_->UpdatesPending());
  // The 499 rows inserted before the break went with the transaction, which was never committed.
  EXPECT_EQ(Scalar("SELECT count(*) FROM morvo.teste_item"), "0");
}

// A block's assignments come back as out-values; an in-bind it only read does
// not, whatever case its name is written in.
TEST_F(OnServer, ASessionReportsOnlyTheBindsAStatementAssigned) {
  db::testing::Handle own = OpenHandle();
  std::unique_ptr<Connection> c = AttachSession(own.get());
  // The names are in mixed case while the block writes them in upper case, so they have to be
  // matched without regard to case.
  const std::vector<Bind> binds = {
      {"entrada", Variant(4), FieldType::Integer, ParamDirection::Input},
      {"Saida", Variant::Null(), FieldType::Integer, ParamDirection::Output},
  };
  StatementResult r = c->Execute("BEGIN :SAIDA := :ENTRADA + 1; END;", binds);
  ASSERT_EQ(r.out_values.size(), 1u);
  // The name comes back in upper case, not as it was bound. Query::Run copes with that because
  // FindParam ignores case. The value is 4 + 1.
  EXPECT_EQ(r.out_values[0].first, "SAIDA");
  EXPECT_EQ(r.out_values[0].second.AsInteger(), 5);
  c.reset();
}

// Copies an open query into a dataset with no server behind it. The copy takes all three rows and
// the field sizes, though the source stands on its second record, and must leave the source where
// it was.
TEST_F(OnServer, AnInMemoryCopyOfAQuery) {
  auto q = Make("SELECT ID, NOME FROM MORVO.TESTE_ITEM ORDER BY ID");
  q->Open();
  q->Next();
  MemDataSet copy;
  copy.CopyFrom(*q);
  EXPECT_EQ(q->RecNo(), 2) << "the source does not move";
  EXPECT_EQ(copy.RecordCount(), 3);
  EXPECT_EQ(copy.FieldByName("NOME").Size(), 30);
  EXPECT_EQ(copy.Lookup("ID", 3, "NOME").AsString(), "Carla");
  // Post works here without an update object or cached updates, which a Query would need in order
  // to be edited.
  copy.Edit();
  copy.FieldByName("NOME").SetAsString("só aqui");
  copy.Post();
  // Read from the source after the copy was changed, to show that the two do not share their rows.
  EXPECT_EQ(q->Lookup("ID", 1, "NOME").AsString(), "Ana");
}

}  // namespace
}  // namespace data
