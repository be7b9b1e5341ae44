/*
 * Tests the query window without a server, using an operator that types and clicks inside modal
 * windows. A script is registered with driver.OnForm before ShowModal, runs while the named form
 * is open and ends with Escape so that ShowModal returns. The first group covers buttons, texts
 * and the find button's order of steps. The second puts a grid and its query on a scripted
 * connection and compares the SQL text after title clicks.
 */
#include "forms/base/C_Consult_Form5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/SqlTexto.h"
#include "forms/base/consulta_test_support.h"
#include "platform/data/data_source.h"
#include "platform/data/database.h"
#include "platform/data/query.h"
#include "platform/data/scripted_connection.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui_test_support.h"

namespace {

using ui::Component;

// A query window as its descendants write it: the find button runs the
// query after the base's step.
class TF_ConsultaPedidos : public TF_Consult_Form5 {
 public:
  explicit TF_ConsultaPedidos(Component* owner) : TF_Consult_Form5(owner) {
    SetName("F_ConsultaPedidos");
    Caption = "Consulta de Pedidos";
    E_Pedido = ui::New<ui::Edit>(this, "E_Pedido", this);
    E_Data = ui::New<ui::Edit>(this, "E_Data", this);
    // The exit is logged before the refusal, so a refused exit leaves its line in the log too. The
    // text "0" stands for an entry the field does not accept.
    E_Pedido->OnExit = [this](Component*) {
      log.push_back("exit E_Pedido " + E_Pedido->Text());
      if (E_Pedido->Text() == "0") rtl::Abort();
    };
    // Gives the window a control to leave: without an active control the find button would have no
    // exit handler to run.
    SetActiveControl(E_Pedido);
  }
  // "consulta" is logged after the base's step has returned, so an exception from the exit handler
  // keeps it out of the log.
  void B_LocalizaClick(Component* s) override {
    TF_Consult_Form5::B_LocalizaClick(s);
    log.push_back("consulta");
  }
  ui::Edit* E_Pedido;
  ui::Edit* E_Data;
  std::vector<std::string> log;
};

class ConsultForm5Test : public ui::testing::UiTest {};

TEST_F(ConsultForm5Test, ComponentsCaptionsAndHints) {
  auto* f = ui::Create<TF_Consult_Form5>(&app);
  EXPECT_EQ(f->Name(), "F_Consult_Form5");
  EXPECT_EQ(f->BorderIcons(), ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
  struct Botao {
    ui::Control* botao;
    const char* titulo;
    const char* dica;
    bool visivel;
  };
  // b_grafico is the one button expected to be hidden; a descendant that wants the chart has to
  // show it.
  const Botao botoes[] = {
      {f->B_Sair, "&Sair", "Fechar a janela", true},
      {f->B_Localiza, "&Localizar", "Localiza um registro", true},
      {f->b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado", true},
      {f->b_imprime, "&Imprime", "Imprimir os dados da consulta", true},
      {f->b_grafico, "&Gráfico", "Exibir o gráfico da consulta", false},
  };
  for (const Botao& b : botoes) {
    SCOPED_TRACE(b.titulo);
    EXPECT_EQ(b.botao->Parent(), f->ToolBar1);
    EXPECT_EQ(b.botao->Caption(), b.titulo);
    EXPECT_EQ(b.botao->Hint(), b.dica);
    EXPECT_EQ(b.botao->Visible(), b.visivel);
  }
  EXPECT_EQ(f->ToolBar1->Controls(1), f->ToolButton1) << "the divider comes after B_Sair";
  EXPECT_EQ(f->ToolButton1->Style(), ui::ToolButtonStyle::Divider);
  EXPECT_NE(f->Find<ui::PrintDialog>("PrintDialog1"), nullptr);
  EXPECT_FALSE(f->b_detalhe->OnClick) << "descendants bind it";
  EXPECT_FALSE(f->b_imprime->OnClick);
  EXPECT_FALSE(f->b_grafico->OnClick);
  f->Free();
}

// The first click logs "exit E_Pedido 0" and is aborted there. The second logs "exit E_Pedido 15"
// and then "consulta", which makes the three lines expected below.
TEST_F(ConsultForm5Test, FindFinishesTheEntryBeforeTheQuery) {
  auto* f = ui::Create<TF_ConsultaPedidos>(&app);
  driver.OnForm("F_ConsultaPedidos", [](ui::Operator& op) {
    op.Type("E_Pedido", "0");
    op.Click("B_Localiza");  // the field refuses: no query
    op.Type("E_Pedido", "15");
    op.Click("B_Localiza");
    op.Press(ui::VK_ESCAPE);
  });
  f->ShowModal();
  EXPECT_EQ(f->log, (std::vector<std::string>{"exit E_Pedido 0", "exit E_Pedido 15", "consulta"}));
  // The find button took the focus away and nothing gave it back, which is also why Escape adds no
  // further exit line.
  EXPECT_EQ(f->ActiveControl(), nullptr);
  driver.Finish();
  f->Free();
}

// The texts follow the dispatcher of the library's data module.
TEST_F(ConsultForm5Test, TextsFollowTheLibrarysLanguage) {
  // Both names must match the ones DispatcherDaBiblioteca looks up, and the application must own
  // the data module. It is created ahead of the window, with Spanish already active, so the first
  // rows below also cover the texts a new window starts with.
  auto* dm = ui::New<ui::DataModule>(&app, "DataModule_Library");
  auto* idioma = ui::New<ui::LanguageDispatcher>(dm, "siLangDispatcher_Main");
  idioma->SetActiveLanguage(2);
  auto* f = ui::Create<TF_ConsultaPedidos>(&app);
  struct Texto {
    int idioma;
    ui::Control* c;
    const char* titulo;
    const char* dica;
  };
  // The rows run through languages 2, 3 and 1, so the return to Portuguese is tested after the
  // texts have been changed, not just as the starting state.
  const Texto textos[] = {
      {2, f->B_Sair, "&Salir", "Cerrar la ventana"},
      {2, f->B_Localiza, "En&contrar", "Encuentra un registro"},
      {2, f->b_detalhe, "&Detalles", "Mostrar detalles del ítem seleccionado"},
      {3, f->B_Sair, "E&xit", "Close the window"},
      {3, f->B_Localiza, "&Find", "Finds a record"},
      {3, f->b_imprime, "&Print", "Print the data of the query"},
      {3, f->b_grafico, "&Chart", "Show the chart of the query"},
      {1, f->B_Sair, "&Sair", "Fechar a janela"},
      {1, f->b_detalhe, "&Detalhes", "Exibir detalhes do item selecionado"},
  };
  for (const Texto& t : textos) {
    SCOPED_TRACE(std::string(t.titulo) + " in language " + std::to_string(t.idioma));
    idioma->SetActiveLanguage(t.idioma);
    EXPECT_EQ(t.c->Caption(), t.titulo);
    EXPECT_EQ(t.c->Hint(), t.dica);
  }
  idioma->SetActiveLanguage(3);
  EXPECT_EQ(f->Sair1->Caption(), "E&xit");
  EXPECT_EQ(f->Caption(), "Consulta de Pedidos") << "the descendant's caption is its own";

  // A plain window keeps its own hint for B_Sair.
  auto* s = ui::Create<TF_Single_Form5>(&app);
  // `f` is still open with its own hint for the same button name: the entry it replaced belongs to
  // its own table and does not leak into another window.
  EXPECT_EQ(s->B_Sair->Hint(), "Close the screen");
  idioma->SetActiveLanguage(2);
  EXPECT_EQ(s->B_Sair->Hint(), "Cerrar la pantalla");
  s->Free();
  f->Free();
}

TEST_F(ConsultForm5Test, WithoutTheDataModuleTheTextsStayPortuguese) {
  auto* f = ui::Create<TF_Consult_Form5>(&app);
  EXPECT_EQ(f->siLang_F_Single_Form5->Dispatcher(), nullptr);
  EXPECT_EQ(f->B_Localiza->Caption(), "&Localizar");
  f->Free();
}

// The query window over a grid of boxes, on a scripted session.
using consulta::testing::TF_ConsultaCaixas;

// The registry is declared first because the database and the query are built on it; members are
// destroyed in reverse order, so it also outlives them. `conn` is a plain view of the connection
// that `db` owns.
class CliqueTituloTest : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    db.SetName("Database1");
    db.SetDatabaseName("Data_Base");
    // Any statement gets the same single row unless its text contains NAO_EXISTE, which raises an
    // error. The rows therefore prove nothing about order; the tests look at the SQL text and the
    // recorded calls instead.
    auto c = std::make_unique<data::ScriptedConnection>([this](std::string_view sql, const std::vector<data::Bind>&) {
      if (sql.find("NAO_EXISTE") != std::string_view::npos) throw rtl::EDatabaseError("ORA-00904: invalid identifier");
      return data::ScriptedConnection::Rows({{"CODIGO", 1700, -1}, {"NOME", 1043, 34}},
                                            {{rtl::Variant(int64_t{1}), rtl::Variant("Costela")}});
    });
    // Taken before the move, which leaves `c` empty.
    conn = c.get();
    db.AttachConnection(std::move(c));
    caixas.SetDatabaseName("Data_Base");
    caixas.SQL().Add("SELECT CODIGO, NOME");
    caixas.SQL().Add("FROM MORVO_PCP.CAIXA");
  }
  std::vector<std::string> Sql() const { return caixas.SQL().Lines(); }

  data::DatabaseRegistry registry;
  data::Database db{registry};
  data::Query caixas{registry};
  data::ScriptedConnection* conn = nullptr;
};

TEST_F(CliqueTituloTest, TitleClicksOrderTheGridsQuery) {
  // The ordering adds these two marker lines and then the ORDER BY line, so the two-line query
  // grows to five and stays at five on further clicks.
  const std::string W(kClausulaWhere), O(kClausulaOrderBy);
  auto* f = ui::Create<TF_ConsultaCaixas>(&app, caixas);
  caixas.Open();
  driver.OnForm("F_ConsultaCaixas", [&](ui::Operator& op) {
    op.ClickTitle("G_Caixas", 0);
    EXPECT_EQ(Sql(), (std::vector<std::string>{"SELECT CODIGO, NOME", "FROM MORVO_PCP.CAIXA", W, O,
                                               "ORDER BY \"CODIGO\""}));
    op.ClickTitle("G_Caixas", 1);
    EXPECT_EQ(Sql(), (std::vector<std::string>{"SELECT CODIGO, NOME", "FROM MORVO_PCP.CAIXA", W, O,
                                               "ORDER BY \"NOME\""}));
    op.ClickTitle("G_Caixas", 1);
    EXPECT_EQ(Sql().size(), 5u) << "the same title again gives the same order";
    EXPECT_TRUE(caixas.Active());
    op.Press(ui::VK_ESCAPE);
  });
  f->ShowModal();
  // One call for Open and one for each of the three clicks: the repeated title runs the query
  // again although its text is the same. The assertion also guards the index 3 used next.
  ASSERT_EQ(conn->Calls().size(), 4u);
  EXPECT_NE(conn->Calls()[3].sql.find("ORDER BY \"NOME\""), std::string::npos);
  EXPECT_EQ(app.Cursor(), ui::Cursor::Default);
  driver.Finish();
  f->Free();
}

TEST_F(CliqueTituloTest, AFailedReopenReachesTheErrorHandlerWithTheQueryClosed) {
  auto* f = ui::Create<TF_ConsultaCaixas>(&app, caixas);
  // Becomes column 2, after the window's own two. The query itself does not name this field, so
  // Open succeeds and the error comes with the click.
  f->G_Caixas->AddColumn("NAO_EXISTE");
  caixas.Open();
  // The dialog's text ends in a period that the thrown message lacks.
  driver.ExpectMessage(ui::MsgDlgType::Error, "ORA-00904: invalid identifier.");
  driver.OnForm("F_ConsultaCaixas", [&](ui::Operator& op) {
    op.ClickTitle("G_Caixas", 2);
    EXPECT_FALSE(caixas.Active());
    // The new order stays in the text after the failure; it is not taken back.
    EXPECT_EQ(Sql().back(), "ORDER BY \"NAO_EXISTE\"");
    EXPECT_EQ(app.Cursor(), ui::Cursor::Default);
    op.Press(ui::VK_ESCAPE);
  });
  f->ShowModal();
  driver.Finish();
  f->Free();
}

TEST_F(CliqueTituloTest, AGridOverSomethingElseIsLeftAlone) {
  auto* f = ui::Create<TF_ConsultaCaixas>(&app, caixas);
  // Declared before the grid that uses it and still alive when `f->Free()` destroys that grid.
  ui::MemoryRowSource memoria({"CODIGO"});
  auto* g = ui::New<ui::DataGrid>(f, "G_Memoria", f);
  g->AddColumn("CODIGO");
  g->SetSource(&memoria);
  // Called directly, since this grid has no title-click handler bound. The text must keep its two
  // lines.
  f->CliqueTitulo(g->Columns(0));
  EXPECT_EQ(Sql().size(), 2u);
  f->Free();
}

}  // namespace
