// The older list window over a real table: rights, filtering with the
// list's own params, title sorting, the listing and refreshing one row.
#include "shipping/C_EntryGrid2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/ReportViewer.h"
#include "forms/base/U_Preview.h"
#include "platform/data/data_source.h"
#include "platform/data/update_sql.h"
#include "platform/ui/edits.h"
#include "shipping/C_FiltroGlobal.h"
#include "shipping/U_Listagem.h"
#include "shipping/shipping_test_support.h"

namespace {

using ui::Component;
using ui::Operator;

// A small descendant set up the way the base expects, with a query that has a parameter of its
// own, cached updates and a plain grid.
class TF_MotivosTeste : public TF_EntryGrid2 {
 public:
  explicit TF_MotivosTeste(Component* owner) : TF_EntryGrid2(owner), Q_Motivos(core::Databases()) {
    SetName("F_MotivosTeste");
    Caption = "Motivos";
    Q_Motivos.SetDatabaseName(core::kDataBase);
    Q_Motivos.SQL().Add("SELECT CODIGO, NOME FROM MORVO.TESTE_CAIXA");
    Q_Motivos.SQL().Add("WHERE ATIVO >= :ATIVO");
    Q_Motivos.ParamByName("ATIVO").SetAsInteger(1);
    // AtualizaValueFields needs both the cached updates and the update object, since it swaps the
    // latter's ModifySQL while it applies the row.
    Q_Motivos.SetCachedUpdates(true);
    Upd_Motivos.ModifySQL().Add("UPDATE MORVO.TESTE_CAIXA SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
    Q_Motivos.SetUpdateObject(&Upd_Motivos);
    // Counts openings, so a test can tell a list that was reopened from one left alone with the
    // same rows.
    Q_Motivos.AfterOpen = [this](data::DataSet&) { ++aberturas; };
    DS_Motivos.SetDataSet(&Q_Motivos);
    DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(&DS_Motivos);
    DBGrid1->AddColumn("CODIGO", "Código", 60);
    DBGrid1->AddColumn("NOME", "Nome", 200);
    E_Busca = ui::New<ui::Edit>(this, "E_Busca", this);
    E_Outra = ui::New<ui::Edit>(this, "E_Outra", this);
    // Assigned in the constructor because FormShow reads MainTable as soon as the window is shown.
    MainTable = &Q_Motivos;
    Grid = DBGrid1;
  }
  // The query and data source are members and are destroyed before the base form frees its grid,
  // so the links between them are cut first.
  ~TF_MotivosTeste() override {
    DBGrid1->SetDataSource(nullptr);
    DS_Motivos.SetDataSet(nullptr);
  }
  // Joins the names in the list's current order. It walks the query's own cursor and ends on the
  // first row, so a position found earlier with Locate is lost.
  std::string Nomes() {
    std::string s;
    for (Q_Motivos.First(); !Q_Motivos.Eof(); Q_Motivos.Next())
      s += (s.empty() ? "" : ",") + Q_Motivos.FieldByName("NOME").AsString();
    Q_Motivos.First();
    return s;
  }

  data::Query Q_Motivos;
  data::UpdateSql Upd_Motivos;
  data::DataSource DS_Motivos;
  ui::DBGrid* DBGrid1;
  ui::Edit* E_Busca;
  ui::Edit* E_Outra;
  int aberturas = 0;
};

class EntryGrid2 : public shipping::testing::ExpedicaoNoServidor {
 protected:
  void SetUp() override {
    ExpedicaoNoServidor::SetUp();
    // Together with the rows already there, the table holds Costela, Picanha, Fraldinha and
    // Alcatra under codes 1 to 4. Fraldinha is inactive, so it shows up once ATIVO is lowered to
    // 0.
    Exec("INSERT INTO morvo.teste_caixa VALUES (4, 'Alcatra', 1)");
    Direitos(0, 0, 0);
    lista = ui::Create<TF_MotivosTeste>(&core::App());
  }
  void TearDown() override {
    // The pointer is still null when SetUp stopped before creating the list.
    if (lista) lista->Free();
    ExpedicaoNoServidor::TearDown();
  }
  // Shows the list, runs `faz` on it and closes it.
  void Mostra(const std::function<void(Operator&)>& faz) {
    // The script must be registered before ShowModal, which does not return until the window
    // closes; the click on B_Sair at its end lets the test go on.
    driver->OnForm("F_MotivosTeste", [&](Operator& op) {
      faz(op);
      op.Click("B_Sair");
    });
    lista->ShowModal();
  }

  TF_MotivosTeste* lista = nullptr;
};

// The two cases switch each right both on and off. They show the same window twice, which also
// proves that FormShow reads the rights again each time.
TEST_F(EntryGrid2, TheRightsSetTheButtonsAndTheEditButtonReadsVisualizaWithoutTheUpdateRight) {
  struct Caso {
    int no_insert, no_update, no_delete;
    const char* altera;
  };
  for (const Caso& c : {Caso{0, 1, 0, "&Visualiza"}, Caso{1, 0, 1, "&Altera"}}) {
    SCOPED_TRACE(c.altera);
    Direitos(c.no_insert, c.no_update, c.no_delete);
    Mostra([&](Operator&) {
      EXPECT_EQ(lista->B_Altera->Caption(), c.altera);
      EXPECT_EQ(lista->NO_Update, c.no_update == 1);
      EXPECT_EQ(lista->B_Novo->Enabled(), c.no_insert == 0);
      EXPECT_EQ(lista->B_Exclui->Enabled(), c.no_delete == 0);
      EXPECT_EQ(lista->Novo1->Enabled(), c.no_insert == 0);
      EXPECT_EQ(lista->Exclui1->Enabled(), c.no_delete == 0);
      EXPECT_TRUE(lista->Imprime1->Enabled());
      EXPECT_FALSE(lista->B_Print->Enabled());
      EXPECT_EQ(lista->Nomes(), "Costela,Picanha,Alcatra");
    });
  }
  driver->Finish();
}

// Covers a cancelled run, a confirmed one, a second run seeded from the first, and a hidden run
// with an extra condition.
TEST_F(EntryGrid2, CancellingTheFilterLeavesTheListAndConfirmingReopensItWithItsOwnParams) {
  Mostra([&](Operator& op) {
    const std::string inicial = lista->Q_Motivos.SQL().Text();
    EXPECT_EQ(lista->GetSQLPrincipal(), inicial);
    EXPECT_EQ(lista->MainTableFiltro, &lista->Q_Motivos);
    const int aberturas = lista->aberturas;

    driver->OnForm("F_FiltroGlobal", [](Operator& f) {
      f.Type("MemoWhere", "NOME LIKE 'P%'");
      f.Click("B_Cancela");
    });
    op.Click("B_Filtro");
    EXPECT_EQ(lista->Q_Motivos.SQL().Text(), inicial);
    EXPECT_EQ(lista->aberturas, aberturas);
    EXPECT_EQ(lista->GetCriterioFiltro(), "");

    // Changed on the query without reopening it. Fraldinha can appear after the filter just if
    // this live value, and not the original 1, was carried over.
    lista->Q_Motivos.ParamByName("ATIVO").SetAsInteger(0);  // the list's own value now
    driver->OnForm("F_FiltroGlobal", [](Operator& f) {
      f.Type("MemoWhere", "NOME <> 'Picanha'");
      f.Select("PageControl1", 1);
      f.Select("ListFieldOrder", 1);  // NOME
      // Must be ticked before B_adiciona is clicked, since the direction is read when the column
      // is moved.
      f.Check("ckDesc", true);
      f.Click("B_adiciona");
      f.Click("B_OK");
    });
    op.Click("B_Filtro");
    EXPECT_EQ(lista->aberturas, aberturas + 1);
    // Picanha is excluded by the criterion, and the other three come in descending order of name.
    EXPECT_EQ(lista->Nomes(), "Fraldinha,Costela,Alcatra");  // ATIVO >= 0 still bound
    EXPECT_EQ(lista->GetCriterioFiltro(), "NOME <> 'Picanha'");
    // The item contains a space, so comma text puts it in quotes as a whole.
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"NOME desc\"");
    EXPECT_EQ(lista->Q_Motivos.ParamByName("ATIVO").AsInteger(), 0);

    // The remembered state seeds the next run; confirming it reopens again.
    driver->OnForm("F_FiltroGlobal", [&](Operator& f) {
      EXPECT_EQ(static_cast<TF_FiltroGlobal&>(f.Window()).MemoWhere->Text(), "NOME <> 'Picanha'");
      EXPECT_EQ(static_cast<TF_FiltroGlobal&>(f.Window()).ListFieldOrderSelect->Items().Lines(),
                std::vector<std::string>{"NOME desc"});
      f.Click("B_OK");
    });
    op.Click("B_Filtro");
    EXPECT_EQ(lista->aberturas, aberturas + 2);
    EXPECT_EQ(lista->Nomes(), "Fraldinha,Costela,Alcatra");

    // A descendant's own condition joins the user's criterion.
    lista->AplicaFiltro("CODIGO < 4");
    EXPECT_EQ(lista->ULTIMA_CONDICAO_EXTRA, "CODIGO < 4");
    // CODIGO < 4 drops Alcatra, while the earlier criterion and descending order still hold.
    EXPECT_EQ(lista->Nomes(), "Fraldinha,Costela");
    EXPECT_EQ(core::App().Cursor(), ui::Cursor::Default);
  });
  driver->Finish();
}

// Checks the alternating sort of OnCliqueTitulo first and then the shared routine, which starts
// from the descending order left behind.
TEST_F(EntryGrid2, TitleClicksSortAscendingThenDescendingAndTheSharedRoutineAlwaysAscending) {
  // Counts how often a marker occurs in the SQL, to show that repeated sorts replace the clause
  // and do not pile up wrappers.
  auto conta = [](const std::string& s, const std::string& marca) {
    size_t n = 0;
    for (size_t p = s.find(marca); p != std::string::npos; p = s.find(marca, p + 1)) ++n;
    return n;
  };
  Mostra([&](Operator& op) {
    // The base does not connect the grid's title click, so the test does it as a descendant would.
    lista->DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { lista->OnCliqueTitulo(c); };
    op.ClickTitle("DBGrid1", 1);
    EXPECT_EQ(lista->Nomes(), "Alcatra,Costela,Picanha");
    EXPECT_NE(lista->Q_Motivos.SQL().Text().find("ORDER BY \"NOME\" ASC /* ORDER ASC */"), std::string::npos);
    op.ClickTitle("DBGrid1", 1);
    EXPECT_EQ(lista->Nomes(), "Picanha,Costela,Alcatra");
    EXPECT_NE(lista->Q_Motivos.SQL().Text().find("ORDER BY \"NOME\" DESC /* ORDER DESC */"), std::string::npos);
    // The remembered order holds the column without a direction, even after the descending click.
    EXPECT_EQ(lista->ULTIMO_ORDER_BY_Filtro, "\"NOME\"");
    EXPECT_EQ(conta(lista->Q_Motivos.SQL().Text(), "SELECT * FROM ("), 1u);

    lista->DBGrid1->OnTitleClick = [this](ui::GridColumn& c) { OrdenaGridPeloTitulo(lista->DBGrid1, c); };
    // The first round starts from a DESC clause and the second from the routine's own result; both
    // must end in the same SQL.
    for (int vez = 0; vez < 2; ++vez) {
      SCOPED_TRACE(vez);
      op.ClickTitle("DBGrid1", 1);
      EXPECT_EQ(lista->Nomes(), "Alcatra,Costela,Picanha");
      const std::string sql = lista->Q_Motivos.SQL().Text();
      EXPECT_EQ(conta(sql, "/* Clausula ORDER BY */"), 1u) << sql;
      EXPECT_EQ(conta(sql, "SELECT * FROM ("), 1u) << sql;
      // The line break straight after the name shows that no direction text was written.
      EXPECT_NE(sql.find("ORDER BY \"NOME\"\r\n"), std::string::npos) << sql;
      EXPECT_EQ(sql.find("ASC"), std::string::npos) << sql;
    }
    EXPECT_EQ(lista->Q_Motivos.ParamByName("ATIVO").AsInteger(), 1);
    EXPECT_EQ(core::App().Cursor(), ui::Cursor::Default);
  });
  driver->Finish();
}

TEST_F(EntryGrid2, RefreshingARowShowsAnotherSessionsChangeAndWritesNothing) {
  Mostra([&](Operator&) {
    // The refresh works on the current row, so the list is first placed on code 2.
    lista->Q_Motivos.Locate("CODIGO", rtl::Variant(2));
    Exec("UPDATE morvo.teste_caixa SET nome = 'Picanha Nobre' WHERE codigo = 2");
    // The counter and trigger are created after the outside change, so that change is not counted.
    // A statement-level trigger also fires for an UPDATE that matches no row, so even a write
    // without effect would show.
    Exec("CREATE TABLE morvo.teste_escritas (n int); INSERT INTO morvo.teste_escritas VALUES (0)");
    Exec(R"(CREATE FUNCTION morvo.teste_conta() RETURNS trigger LANGUAGE plpgsql AS $$
              BEGIN UPDATE morvo.teste_escritas SET n = n + 1; RETURN NULL; END $$;
            CREATE TRIGGER teste_conta AFTER INSERT OR UPDATE OR DELETE ON morvo.teste_caixa
              FOR EACH STATEMENT EXECUTE FUNCTION morvo.teste_conta();)");
    const std::vector<std::string> modifica = lista->Upd_Motivos.ModifySQL().Lines();
    lista->AtualizaValueFields("CODIGO");
    EXPECT_EQ(lista->Q_Motivos.FieldByName("NOME").AsString(), "Picanha Nobre");
    EXPECT_EQ(lista->Q_Motivos.State(), data::DataSetState::Browse);
    EXPECT_FALSE(lista->Q_Motivos.UpdatesPending());
    // The real UPDATE must be back in place, or later edits would run the substitute.
    EXPECT_EQ(lista->Upd_Motivos.ModifySQL().Lines(), modifica);
    EXPECT_EQ(Scalar("SELECT n FROM morvo.teste_escritas"), "0");
    EXPECT_EQ(Nomes(), "1=Costela,2=Picanha Nobre,3=Fraldinha,4=Alcatra");

    // A key that is gone leaves the row as it is.
    Exec("DELETE FROM morvo.teste_caixa WHERE codigo = 2");
    // Takes the early return, where the UPDATE text must come out unchanged as well.
    lista->AtualizaValueFields("CODIGO");
    EXPECT_EQ(lista->Q_Motivos.FieldByName("NOME").AsString(), "Picanha Nobre");
    EXPECT_EQ(lista->Upd_Motivos.ModifySQL().Lines(), modifica);
  });
  driver->Finish();
}

TEST_F(EntryGrid2, PrintsTheGridsListingAndNothingWithoutAGrid) {
  Mostra([&](Operator& op) {
    driver->OnForm("F_Preview", [&](Operator& p) {
      auto& preview = static_cast<TF_Preview&>(p.Window());
      // The global is checked while the preview is open, the one time it points to the report.
      ASSERT_TRUE(F_Listagem);
      EXPECT_EQ(F_Listagem->QRLabel1->caption, "Listagem Motivos");
      EXPECT_EQ(preview.ppViewer1->PageCount(), 1);
      p.Press(ui::VK_ESCAPE);
    });
    op.Press('P', ui::ssCtrl);
    // After the preview the report is gone, both from the global and from the window's components.
    EXPECT_EQ(F_Listagem, nullptr);
    EXPECT_EQ(lista->FindComponent("F_Listagem"), nullptr);

    // No other grid view is set on this window, so printing falls through its three branches.
    lista->Grid = nullptr;
    lista->B_PrintClick(lista);  // no preview runs
  });
  driver->Finish();
}

TEST_F(EntryGrid2, EnterAlwaysMovesToTheNextControl) {
  Mostra([&](Operator& op) {
    op.Focus("E_Busca");
    // The second edit was created right after the first, so it is the next control in order.
    op.Press(ui::VK_RETURN);
    EXPECT_EQ(lista->ActiveControl(), lista->E_Outra);
  });
  driver->Finish();
}

}  // namespace
