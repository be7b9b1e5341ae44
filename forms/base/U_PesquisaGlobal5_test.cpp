// Lookup 5 inside the loaded library, on the real server, driven as the
// operator would.
#include "forms/base/U_PesquisaGlobal5.h"

#include <gtest/gtest.h>

#include <string>

#include "core/core_test_support.h"
#include "forms/base/SqlTexto.h"
#include "forms/base/U_PesquisaGlobal.h"
#include "forms/base/U_PesquisaGlobal2.h"
#include "forms/base/U_PesquisaGlobalXE.h"
#include "platform/ui/edits.h"

namespace {

// Gives each test a fresh table of five rows and its own TF_PesquisaGlobal5. Open blocks until the
// window closes, so a test first registers with driver->OnForm what the operator will do, then
// calls Abre, and ends with driver->Finish.
class Pesquisa5NoServidor : public core::testing::HostSessionTest {
 protected:
  void SetUp() override {
    HostSessionTest::SetUp();
    // The names serve the searches: Picanha and Pica-pau share a start, Costela and costela fina
    // differ in the case of the first letter, and Olho D'agua holds a quote, doubled inside the
    // SQL literal.
    Exec(R"(
      CREATE TABLE morvo.teste_produto (codigo numeric(9) PRIMARY KEY, nome varchar(30));
      GRANT SELECT ON morvo.teste_produto TO "MORVO_USER";
      INSERT INTO morvo.teste_produto VALUES
        (1, 'Costela'), (2, 'Picanha'), (3, 'Pica-pau'), (4, 'Olho D''agua'), (5, 'costela fina');)");
    WriteRows({{"*BDE*LANGUAGE", "1", 1}});
    Sync();
    HostExec("COMMIT");
    DefineRegistroPesquisas(&core::Databases());
    f = ui::Create<TF_PesquisaGlobal5>(&core::App());
  }
  // Undoes SetUp in reverse: the form goes first, then the databases pointer is cleared, and the
  // base class comes last.
  void TearDown() override {
    f->Free();
    DefineRegistroPesquisas(nullptr);
    HostSessionTest::TearDown();
  }
  // By default searches NOME (column 2) with operator 1, Iniciado, and returns CODIGO (column 1),
  // so the numbers the tests expect are row codes.
  rtl::Variant Abre(pgStyle estilo = pgWordSearch, int campo = 2, int operador = 1, const std::string& ordem = "") {
    return f->Open("SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 1, campo, operador, estilo, ordem);
  }
  TF_PesquisaGlobal5* f = nullptr;
};

TEST_F(Pesquisa5NoServidor, OneRowFoundClosesTheWindowWithIt) {
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    EXPECT_EQ(f->ActiveControl(), f->Word_Search);
    EXPECT_FALSE(f->B_Localiza->Enabled());
    op.Type("Word_Search", "pican");
    EXPECT_TRUE(f->B_Localiza->Enabled());
    op.Press(ui::VK_RETURN);  // "Iniciado", upper case: PICANHA only
  });
  // DepoisDaPesquisa finds a single row and clicks B_OK, so Abre returns without a click on OK in
  // the script.
  EXPECT_EQ(Abre().AsInteger(), 2);
  EXPECT_FALSE(f->Query.Active());
  driver->Finish();
}

TEST_F(Pesquisa5NoServidor, SearchesReplaceEachOtherAndKeepQuotesLiteral) {
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    // The combo box counts from 0, so entry 2 is the operator that DefaultOperator calls 3.
    op.Select("ComboBox2", 2);  // Contendo
    op.Type("Word_Search", "PICA");
    op.Click("B_Localiza");
    EXPECT_EQ(f->Query.RecordCount(), 2);
    // DepoisDaPesquisa walked past the first row to count; RecNo 1 shows that it went back.
    EXPECT_EQ(f->Query.RecNo(), 1);
    op.Type("Word_Search", "d'a");
    op.Click("B_Localiza");  // one row: closes
  });
  EXPECT_EQ(Abre().AsInteger(), 4);
  // The second condition took the place of the first.
  int condicoes = 0;
  for (const std::string& l : f->Query.SQL().Lines()) condicoes += l.rfind("WHERE ", 0) == 0;
  EXPECT_EQ(condicoes, 1);
  EXPECT_EQ(f->Query.SQL().Text().find("d'a"), std::string::npos) << "the value is a parameter";
  driver->Finish();
}

TEST_F(Pesquisa5NoServidor, LetterCaseModes) {
  struct Caso {
    const char* radio;
    const char* texto;
    int linhas;
  };
  // With Iniciado, both folding modes find Costela and costela fina whatever case is typed. The
  // exact mode finds one: costela matches only row 5, Costela only row 1.
  const Caso casos[] = {
      {"RadioMaiuscula", "costela", 2},
      {"RadioMinuscula", "COSTELA", 2},
      {"RadioIdentico", "costela", 1},
      {"RadioIdentico", "Costela", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.radio) + " " + c.texto);
    // Stays -1 if the script does not run, which fails the check below.
    int linhas = -1;
    driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
      op.Click(c.radio);
      op.Type("Word_Search", c.texto);
      op.Click("B_Localiza");
      // A single row has already closed the window, so the count is known to be 1. Otherwise the
      // window waits, and the script must cancel it for Abre to return.
      if (f->ModalRunning()) {
        linhas = f->Query.RecordCount();
        op.Click("B_Cancela");
      } else {
        linhas = 1;
      }
    });
    Abre();
    EXPECT_EQ(linhas, c.linhas);
  }
  driver->Finish();
}

TEST_F(Pesquisa5NoServidor, CancelAndOkOnEmptyReturnNull) {
  driver->OnForm("F_PesquisaGlobal5", [](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_TRUE(Abre().IsNull());
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    // No name starts with this, so DepoisDaPesquisa neither closes nor moves, and OK on the empty
    // result must give null.
    op.Type("Word_Search", "nada disso");
    op.Click("B_Localiza");
    EXPECT_TRUE(f->Query.IsEmpty());
    op.Click("B_OK");
  });
  EXPECT_TRUE(Abre().IsNull());
  // Without the word search: the grid has the focus and OK takes the row.
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    EXPECT_FALSE(f->Panel1->Visible());
    EXPECT_FALSE(f->Pesquisar1->Enabled());
    EXPECT_EQ(f->ActiveControl(), f->DBGrid1);
    op.Press(ui::VK_RETURN);
  });
  EXPECT_EQ(Abre(pgSingle, 1, 1, "NOME").AsInteger(), 1) << "ordered by NOME: Costela first";
  driver->Finish();
}

TEST_F(Pesquisa5NoServidor, DefaultsTitleClickAndRowid) {
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    // ROWID is left out of the combo box but still counts in the arguments of Open: field 3 is
    // NOME and result 2 is CODIGO.
    EXPECT_EQ(f->ComboBox1->Text(), "NOME");
    EXPECT_EQ(f->ComboBox2->Text(), "Contendo");
    EXPECT_EQ(f->ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    ASSERT_EQ(f->DBGrid1->ColumnCount(), 3);
    // Column 0 is ROWID, kept in the grid but hidden, so title 2 below is NOME.
    EXPECT_FALSE(f->DBGrid1->Columns(0).Visible());
    op.Type("Word_Search", "ICA");
    op.Click("B_Localiza");
    EXPECT_EQ(f->Query.RecordCount(), 2);
    op.ClickTitle("DBGrid1", 2);  // NOME
    EXPECT_EQ(f->Query.RecordCount(), 2) << "the condition stays";
    EXPECT_EQ(f->Query.FieldByName("NOME").AsString(), "Pica-pau");
    EXPECT_EQ(f->Query.SQL().Lines().back(), "ORDER BY \"NOME\"");
    op.Click("B_OK");
  });
  rtl::Variant v = f->Open("SELECT ROWID, CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 2, 3, 3, pgWordSearch,
                           "CODIGO");
  EXPECT_EQ(v.AsInteger(), 3);
  driver->Finish();
}

TEST_F(Pesquisa5NoServidor, ErrorsReachTheCaller) {
  // A bad column name fails when the query opens, before the window shows, so no script is
  // registered for it.
  EXPECT_ANY_THROW(f->Open("SELECT NAO_EXISTE FROM MORVO.TESTE_PRODUTO", 1, 1, 1, pgWordSearch, ""));
  EXPECT_FALSE(f->Visible());
  // A number column compared with a text: the error shows, the window stays.
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    op.Click("RadioIdentico");
    op.Select("ComboBox1", 0);
    op.Select("ComboBox2", 3);  // =
    op.Type("Word_Search", "abc");
    std::string erro;
    // Registered inside the running script, because the error window opens during the click below.
    driver->OnForm("F_Erro", [&](ui::Operator& e) {
      erro = e.Find<ui::Memo>("Memo1").Text();
      e.Press(ui::VK_RETURN);
    });
    op.Click("B_Localiza");
    EXPECT_NE(erro, "");
    EXPECT_TRUE(f->ModalRunning());
    EXPECT_FALSE(f->Query.Active());
    // The failed search left the query closed but the window usable: 5 equals the code of one row,
    // which closes the window.
    op.Type("Word_Search", "5");
    op.Click("B_Localiza");
  });
  EXPECT_EQ(Abre().AsInteger(), 5);
  driver->Finish();
}

}  // namespace

namespace {

TEST_F(Pesquisa5NoServidor, Lookup2NumbersItsOperatorsOtherwiseAndNeverClosesByItself) {
  auto* l2 = ui::Create<TF_PesquisaGlobal2>(&core::App());
  driver->OnForm("F_PesquisaGlobal5", [&](ui::Operator& op) {
    EXPECT_EQ(f->ComboBox1->Text(), "NOME");
    EXPECT_EQ(f->ComboBox2->Text(), "Contendo");
    op.Press(ui::VK_ESCAPE);
  });
  // Both lookups get operator 3, but each counts in its own list: Contendo here, Finalizado in
  // lookup 2.
  Abre(pgWordSearch, 2, 3);
  driver->OnForm("F_PesquisaGlobal2", [&](ui::Operator& op) {
    EXPECT_EQ(l2->ComboBox1->Text(), "NOME");
    EXPECT_EQ(l2->ComboBox2->Text(), "Finalizado");
    EXPECT_EQ(l2->ActiveControl(), l2->Word_Search);
    EXPECT_TRUE(l2->B_Pesquisa->Enabled());
    op.Type("Word_Search", "ANHA");
    op.Click("B_Pesquisa");
    EXPECT_TRUE(l2->ModalRunning()) << "one row found: lookup 2 stays open";
    EXPECT_EQ(l2->Query.RecordCount(), 1);
    // Enter in the grid takes the row; with a single row found, lookup 2 still waits for the
    // operator.
    op.Focus("DBGrid1");
    op.Press(ui::VK_RETURN);
  });
  EXPECT_EQ(l2->Open("SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 1, 2, 3, pgWordSearch).AsInteger(), 2);
  l2->Free();
  driver->Finish();
}

}  // namespace

namespace {

TEST_F(Pesquisa5NoServidor, Lookup2BindsTheValuesItIsGivenAndKeepsThemWhileSearching) {
  auto* l2 = ui::Create<TF_PesquisaGlobal2>(&core::App());
  driver->OnForm("F_PesquisaGlobal2", [&](ui::Operator& op) {
    // Codes 2 and 3 fall between the bounds. The NOME value is compared as one text that no row
    // holds; pasted into the SQL between quotes it would have let all five rows through.
    EXPECT_EQ(l2->Query.RecordCount(), 2) << "only the rows the bound values let through";
    op.Type("Word_Search", "ANHA");
    op.Click("B_Pesquisa");
    EXPECT_EQ(l2->Query.RecordCount(), 1);
    // The search changed the query text, so this checks that the caller's value outlived the
    // change.
    EXPECT_EQ(l2->Query.ParamByName("MINIMO").AsInteger(), 2);
    op.Focus("DBGrid1");
    op.Press(ui::VK_RETURN);
  });
  const std::string sql =
      "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO WHERE CODIGO BETWEEN :MINIMO AND :MAXIMO OR NOME = :NOME";
  const ValoresPesquisa valores = {
      {"MINIMO", rtl::Variant(2)}, {"MAXIMO", rtl::Variant(3)}, {"NOME", rtl::Variant("x' OR '1'='1")}};
  EXPECT_EQ(l2->Open(sql, valores, 1, 2, 1, pgWordSearch).AsInteger(), 2);
  // A name the text does not hold is refused before anything is shown.
  EXPECT_THROW(l2->Open(sql, {{"OUTRO", rtl::Variant(1)}}, 1, 2, 1, pgWordSearch), std::exception);
  l2->Free();
  driver->Finish();
}

}  // namespace

namespace {

TEST_F(Pesquisa5NoServidor, Lookup1FillsItsParameterAndKeepsTheChosenRow) {
  auto* l1 = ui::Create<TF_PesquisaGlobal>(&core::App());
  // The text folds NOME with UPPER because Pesquisa turns the typed word into capitals; without
  // it, PICA% would miss Picanha.
  l1->Query.SQL().Assign(std::vector<std::string>{
      "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO"});
  l1->ResultField = 2;
  l1->WordSearch = true;
  driver->OnForm("F_PesquisaGlobal", [&](ui::Operator& op) {
    // The first search runs with the empty word, as %%, and lets all five rows through.
    EXPECT_EQ(l1->Query.RecordCount(), 5);
    op.Click("RadioButton2");
    op.Type("Word_Search", " pica ");
    op.Click("B_Pesquisa");
    EXPECT_EQ(l1->Query.ParamByName("WordSearch").AsString(), "PICA%");
    EXPECT_EQ(l1->Query.RecordCount(), 2);
    op.ClickTitle("DBGrid1", 1);  // NOME ascending: Pica-pau, Picanha
    EXPECT_EQ(l1->Query.FieldByName("NOME").AsString(), "Pica-pau");
    // Finds the ASC marker that the first click wrote and turns it into DESC.
    op.ClickTitle("DBGrid1", 1);  // descending
    EXPECT_EQ(l1->Query.FieldByName("NOME").AsString(), "Picanha");
    EXPECT_EQ(l1->Query.RecordCount(), 2) << "the condition and its value stay";
    op.Click("B_OK");
  });
  EXPECT_EQ(l1->Open().AsString(), "Picanha");
  EXPECT_EQ(l1->GetResults(1).AsInteger(), 2);
  driver->OnForm("F_PesquisaGlobal", [](ui::Operator& op) { op.Click("B_Cancela"); });
  EXPECT_TRUE(l1->Open().IsNull());
  EXPECT_EQ(l1->GetResults(2).AsString(), "Picanha") << "cancel keeps the row before";
  l1->Free();
  driver->Finish();
}

// A data grid with the columns CODIGO and NOME over a query of its own, as
// lookup 1's title clicks sort.
struct GradeDeTeste {
  explicit GradeDeTeste(data::Database& db) : grade(ui::New<ui::DBGrid>(&core::App(), "G_Teste")) {
    q.SetDatabase(&db);
    ds.SetDataSet(&q);
    grade->SetDataSource(&ds);
    // No AfterOpen handler fills this grid, so the columns are added by hand: 0 is CODIGO, 1 is
    // NOME.
    grade->AddColumn("CODIGO");
    grade->AddColumn("NOME");
  }
  ~GradeDeTeste() {
    // The grid is owned by the application, so it is freed here, after letting go of ds; ds and q
    // are destroyed only when this body ends.
    grade->SetDataSource(nullptr);
    grade->Free();
  }
  data::Query q;
  // Declared after q, so it is destroyed before the query it points to.
  data::DataSource ds;
  ui::DBGrid* grade;
};

// Lookup XE: the same roads as lookup 5 over its in-memory copy of the rows,
// read again from `query` after each search and title click.
TEST_F(Pesquisa5NoServidor, LookupXESearchesOrdersAndHandsBackOverItsCopy) {
  auto* xe = ui::Create<TF_PesquisaGlobalXE>(&core::App());
  xe->query.SetDatabase(&Database1());
  driver->OnForm("F_PesquisaGlobalXE", [&](ui::Operator& op) {
    EXPECT_EQ(xe->ComboBox1->Items().Lines(), (std::vector<std::string>{"CODIGO", "NOME"}));
    EXPECT_FALSE(xe->DBGrid1->Columns(0).Visible());  // ROWID
    EXPECT_EQ(xe->cdsMain.RecordCount(), 5);
    EXPECT_FALSE(xe->query.Active()) << "the rows live in the copy";
    EXPECT_FALSE(xe->B_Localiza->Enabled());
    op.Type("Word_Search", "pica");  // "Iniciado", upper case
    op.Click("B_Localiza");
    EXPECT_EQ(xe->cdsMain.RecordCount(), 2);
    EXPECT_EQ(xe->cdsMain.FieldByName("NOME").AsString(), "Picanha");  // ordered by CODIGO
    op.ClickTitle("DBGrid1", 2);  // NOME: the condition stays
    EXPECT_EQ(xe->cdsMain.RecordCount(), 2);
    EXPECT_EQ(xe->cdsMain.FieldByName("NOME").AsString(), "Pica-pau");
    EXPECT_EQ(xe->query.SQL().Lines().back(), "ORDER BY \"NOME\"");
    op.Click("B_OK");
  });
  const rtl::Variant escolhido =
      xe->Open("SELECT ROWID, CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 2, 3, 1, pgWordSearch, "CODIGO");
  // Result column 2 of the three selected is CODIGO; the title click left Pica-pau, code 3, on the
  // first row.
  EXPECT_EQ(escolhido.AsInteger(), 3);
  EXPECT_FALSE(xe->cdsMain.Active());
  driver->OnForm("F_PesquisaGlobalXE", [&](ui::Operator& op) {
    // Olho D'agua alone starts with OLHO, so Enter finds one row and Open returns its code, 4.
    op.Type("Word_Search", "OLHO");
    op.Press(ui::VK_RETURN);  // one row: closes with it
  });
  EXPECT_EQ(xe->Open("SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 1, 2, 1, pgWordSearch, "").AsInteger(), 4);
  driver->OnForm("F_PesquisaGlobalXE", [&](ui::Operator& op) { op.Press(ui::VK_ESCAPE); });
  EXPECT_TRUE(xe->Open("SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO", 1, 2, 1, pgSingle, "").IsNull());
  driver->Finish();
  xe->Free();
}

// A title click whose new text the database refuses: "Erro no filtro!", the
// old text and its parameters back and the query open again on them.
TEST_F(Pesquisa5NoServidor, OrdenaGridPorColunaPutsTheOldTextBackWhenTheNewFails) {
  GradeDeTeste g(Database1());
  data::Query& q = g.q;
  // The split at the first "where" and "order by" cuts the inner query.
  const std::string velho =
      "SELECT CODIGO, NOME FROM (SELECT * FROM MORVO.TESTE_PRODUTO WHERE CODIGO > :MINIMO ORDER BY CODIGO) P";
  // The rebuilt text keeps the inner condition but drops everything from the inner order by on,
  // including the closing parenthesis, so the server refuses it.
  q.SQL().Assign(std::vector<std::string>{velho});
  // Lets codes 4 and 5 through, the two rows counted at the end.
  q.ParamByName("MINIMO").SetAsInteger(3);
  q.Open();
  // Set up before the call, because the message appears while the call is still running.
  driver->ExpectMessage(ui::MsgDlgType::Error, "Erro no filtro!");
  OrdenaGridPorColuna(*g.grade, g.grade->Columns(1));
  driver->Finish();
  EXPECT_EQ(q.SQL().Lines(), std::vector<std::string>{velho});
  EXPECT_TRUE(q.Active());
  EXPECT_EQ(q.RecordCount(), 2) << "the parameter came back with the text";
}

TEST_F(Pesquisa5NoServidor, OrdenaGridPorColunaAlternatesTheDirection) {
  struct Caso {
    const char* nome;
    std::string sql;
    int coluna;
    std::string esperado;
  };
  // The expected texts are exact. The double space comes from the part before the keyword keeping
  // its own space while the new keyword brings another; in the last case nothing is added, so one
  // space is left at the end.
  const Caso casos[] = {
      {"no order yet", "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO WHERE CODIGO > 1", 1,
       "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO  where CODIGO > 1 order by \"NOME\" ASC /* ORDER ASC */"},
      {"ascending becomes descending",
       "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO order by \"NOME\" ASC /* ORDER ASC */", 1,
       "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO  order by \"NOME\" DESC /* ORDER DESC */"},
      {"ordered by exactly that column loses its order", "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO order by \"NOME\"",
       1, "SELECT CODIGO, NOME FROM MORVO.TESTE_PRODUTO "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    GradeDeTeste g(Database1());
    g.q.SQL().Assign(std::vector<std::string>{c.sql});
    g.q.Open();
    OrdenaGridPorColuna(*g.grade, g.grade->Columns(c.coluna));
    EXPECT_EQ(g.q.SQL().Lines(), std::vector<std::string>{c.esperado});
    EXPECT_TRUE(g.q.Active());
  }
  driver->Finish();
}

}  // namespace
