// Data-aware windows over queries on the real server: a list grid and a
// detail window sharing the list's query, the changes saved through the
// query's update object in a transaction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/update_sql.h"
#include "platform/db/testing/database_test.h"
#include "platform/rtl/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui {
namespace {

using data::DataSetState;

// Fixture that puts two small tables on the server and opens main_ over one of them, with its
// changes cached. The tests edit main_ through controls bound to ds_main_, then compare the table
// itself, read by Rows(), with what the controls show. A posted change is therefore
// distinguishable from a saved one.
class DataWindowsOnServer : public db::testing::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Row 12 has no plate and is already marked 1, which gives the tests an empty cell and a box
    // to untick. The quoted role name keeps its capitals, while unquoted names fold to lower case.
    Exec(R"(
      CREATE TABLE morvo.teste_empresa (codigo_empresa numeric(3) PRIMARY KEY, razao_social varchar(40));
      CREATE TABLE morvo.teste_recepcao (
        id_recepcao numeric(9) PRIMARY KEY,
        placa_veiculo varchar(8),
        codigo_empresa numeric(3),
        impresso numeric(1) NOT NULL);
      GRANT SELECT ON morvo.teste_empresa TO "MORVO_USER";
      GRANT SELECT, INSERT, UPDATE, DELETE ON morvo.teste_recepcao TO "MORVO_USER";
      INSERT INTO morvo.teste_empresa VALUES (1, 'Frigorífico Norte'), (2, 'Frigorífico Sul');
      INSERT INTO morvo.teste_recepcao VALUES (10, 'ABC1234', 1, 0), (11, 'BBB5678', 2, 0), (12, NULL, 1, 1);)");
    handle_ = OpenHandle();
    db_.SetName("Database1");
    // Make gives each query this same name, which is how it finds db_ in the shared registry.
    db_.SetDatabaseName("Data_Base");
    db_.SetHandle(handle_.get());

    // The order fixes the row indexes the tests use: 0 is record 10, 1 is record 11 and 2 is
    // record 12.
    main_ = Make("/*PRG #314*/ SELECT ID_RECEPCAO, PLACA_VEICULO, CODIGO_EMPRESA, IMPRESSO\n"
                 "  FROM MORVO.TESTE_RECEPCAO ORDER BY ID_RECEPCAO");
    main_->SetName("MainTable");
    // From here on a post stays in memory until ApplyUpdates, and the second test relies on that.
    main_->SetCachedUpdates(true);
    // The row is located by the key's old value. Only the modify statement is supplied, so the
    // fixture covers changed rows, not inserted or deleted ones.
    upd_.ModifySQL().SetText(
        "UPDATE MORVO.TESTE_RECEPCAO SET PLACA_VEICULO = :PLACA_VEICULO, CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
        "  IMPRESSO = :IMPRESSO WHERE ID_RECEPCAO = :OLD_ID_RECEPCAO");
    main_->SetUpdateObject(&upd_);
    main_->Open();
    ds_main_.SetDataSet(main_.get());
    // TO_CHAR keeps a leading space for the sign, so company 2 reads "( 02) Frigorífico Sul".
    // Sorting by that label puts company 1 at index 0 of the lookup list.
    empresas_ = Make("SELECT CODIGO_EMPRESA, '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
                     "  FROM MORVO.TESTE_EMPRESA ORDER BY 2");
    empresas_->Open();
    ds_empresas_.SetDataSet(empresas_.get());
  }

  void TearDown() override {
    // Windows go first because their handlers capture locals of the finished test. The sources
    // then let go of the queries before these are destroyed, and the queries go before the
    // database closes and its handle is released.
    testing::FreeForms(app_);
    ds_main_.SetDataSet(nullptr);
    ds_empresas_.SetDataSet(nullptr);
    main_.reset();
    empresas_.reset();
    db_.Close();
    handle_.reset();
    DatabaseTest::TearDown();
  }

  // Returns the query closed, so that the caller can set caching and the update object before
  // opening it.
  std::unique_ptr<data::Query> Make(const std::string& sql) {
    auto q = std::make_unique<data::Query>(registry_);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  }

  // Saves as the record editor does: post, apply in a transaction, commit.
  void Grava() {
    // An edit still in progress has to be posted first to be among the cached changes that are
    // applied.
    main_->Post();
    db_.StartTransaction();
    try {
      main_->ApplyUpdates();
      db_.Commit();
    } catch (...) {
      db_.Rollback();
      throw;
    }
    // Reached only after the database commit. A failed apply is rolled back and rethrown above, so
    // the cached changes are not marked as saved.
    main_->CommitUpdates();
  }

  std::string Rows() {
    // Joining a null with || gives null, and string_agg skips nulls, so without the coalesce row
    // 12 would vanish from the result.
    return Scalar(
        "SELECT string_agg(id_recepcao || ':' || coalesce(placa_veiculo, '-') || ':' || codigo_empresa || ':' || "
        "impresso, ',' ORDER BY id_recepcao) FROM morvo.teste_recepcao");
  }

  rtl::VirtualClock clock_{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  testing::DefaultClockScope clock_scope_{&clock_};
  Application app_;
  ScriptedDriver driver_{app_};
  db::testing::Handle handle_;  // declared before the database: it lets go of the handle first
  data::DatabaseRegistry registry_;
  data::Database db_{registry_};
  data::UpdateSql upd_;
  std::unique_ptr<data::Query> main_;
  std::unique_ptr<data::Query> empresas_;
  data::DataSource ds_main_;
  data::DataSource ds_empresas_;
};

// Both windows use ds_main_, so the row picked in the grid is the record the detail window edits.
// Record 11 goes from BBB5678 and company 2 to CCC0001 and company 1.
TEST_F(DataWindowsOnServer, TheDetailWindowEditsTheListsQueryAndTheChangeReachesTheTable) {
  auto* lista = Create<testing::TF_DataForm>(&app_, "F_Recepcao_Produto");
  auto* grid = New<DBGrid>(lista, "DBGrid1", lista);
  grid->AddColumn("ID_RECEPCAO", "Código");
  grid->AddColumn("PLACA_VEICULO", "Placa Veículo");
  grid->ReadOnly = true;
  grid->SetDataSource(&ds_main_);

  auto* detalhe = Create<testing::TF_DataForm>(&app_, "F_Recepcao_Produto_Detalhe");
  auto* placa = New<DBEdit>(detalhe, "DBEditPlaca", detalhe);
  placa->SetDataSource(&ds_main_);
  placa->SetDataField("PLACA_VEICULO");
  auto* empresa = New<DBLookupComboBox>(detalhe, "DBLookupEmpresa", detalhe);
  empresa->SetDataSource(&ds_main_);
  empresa->SetDataField("CODIGO_EMPRESA");
  empresa->KeyField = "CODIGO_EMPRESA";
  empresa->ListField = "RAZAO_SOCIAL";
  empresa->SetListSource(&ds_empresas_);
  auto* grava = New<SpeedButton>(detalhe, "B_Grava", detalhe);
  grava->OnClick = [&](Component*) {
    // If saving throws, the next line is not reached and ModalResult stays unset.
    Grava();
    detalhe->ModalResult = mrOk;
  };
  grid->OnDblClick = [&](Component*) { detalhe->ShowModal(); };

  lista->Show();
  Operator op_lista = driver_.Operate(*lista);
  // The script has to be registered before the double click, which opens the window modally and
  // needs someone to operate it.
  driver_.OnForm("F_Recepcao_Produto_Detalhe", [&](Operator& op) {
    EXPECT_EQ(placa->Text(), "BBB5678");
    EXPECT_EQ(empresa->Text(), "( 02) Frigorífico Sul");
    op.Type("DBEditPlaca", "CCC0001");
    // Index 0 is company 1 in label order, hence the 1 after CCC0001 in the expected rows.
    op.Select("DBLookupEmpresa", 0);
    EXPECT_EQ(grid->DrawCell(1, 1).text, "CCC0001") << "the list's grid shows the edit";
    op.Click("B_Grava");
  });
  op_lista.PickRow("DBGrid1", 1);
  op_lista.Type("x");  // a read-only grid
  EXPECT_EQ(main_->State(), DataSetState::Browse);
  op_lista.DoubleClick("DBGrid1");
  driver_.Finish();

  EXPECT_EQ(Rows(), "10:ABC1234:1:0,11:CCC0001:1:0,12:-:1:1");
  EXPECT_FALSE(main_->UpdatesPending());
  EXPECT_EQ(grid->DrawCell(1, 1).text, "CCC0001");
  // Record 12's null plate is drawn as empty text; the dash in Rows() comes from its own coalesce.
  EXPECT_EQ(grid->DrawCell(2, 1).text, "");
}

TEST_F(DataWindowsOnServer, ATickInATableViewOverTheQueryPostsAndIsApplied) {
  auto* form = Create<testing::TF_DataForm>(&app_, "F_Inconsistencias");
  auto* control = New<GridControl>(form, "cxGrid1", form);
  auto* view = New<DBTableView>(form, "cxGridTV");
  control->SetView(view);
  view->SetDataSource(&ds_main_);
  auto* id = New<TableViewColumn>(form, "cxGridTVID");
  id->FieldName = "ID_RECEPCAO";
  id->FooterKind = SummaryKind::Count;
  id->FooterFormat = "Total:,0";
  id->SetView(view);
  auto* impresso = New<TableViewColumn>(form, "cxGridTVImpresso");
  impresso->FieldName = "IMPRESSO";
  impresso->CheckBox = true;
  // Each tick is posted at once, so the dataset is back in Browse without leaving the row.
  impresso->ImmediatePost = true;
  impresso->CheckedValue = rtl::Variant(1);
  impresso->UncheckedValue = rtl::Variant(0);
  impresso->SetView(view);
  EXPECT_EQ(view->FooterText(*id), "Total:3");

  driver_.OnForm("F_Inconsistencias", [&](Operator& op) {
    // The arguments are row, then column: record 10 goes from 0 to 1, and below record 12 goes
    // from 1 to 0.
    op.Tick("cxGrid1", 0, 1);
    op.Tick("cxGrid1", 2, 1);
    EXPECT_EQ(main_->State(), DataSetState::Browse);
    op.CloseWindow();
  });
  form->ShowModal();
  driver_.Finish();
  EXPECT_TRUE(main_->UpdatesPending());
  EXPECT_EQ(Rows(), "10:ABC1234:1:0,11:BBB5678:2:0,12:-:1:1") << "nothing sent before the apply";
  // The same sequence as Grava without its Post, since the ticks have already posted themselves.
  db_.StartTransaction();
  main_->ApplyUpdates();
  db_.Commit();
  main_->CommitUpdates();
  EXPECT_EQ(Rows(), "10:ABC1234:1:1,11:BBB5678:2:0,12:-:1:0");
}

}  // namespace
}  // namespace ui
