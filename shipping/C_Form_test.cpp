// The older base windows without the database: their components and texts,
// Enter per base and control, Esc in a plain window, the OK/Cancel results.
#include "shipping/C_Form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_source.h"
#include "platform/ui/ui_test_support.h"
#include "shipping/C_DetailGrid2.h"
#include "shipping/C_Filter.h"
#include "shipping/C_Global_Form.h"

namespace {

using ui::Component;

// The controls every base's descendant gets: two edits, a memo, a grid of
// three columns and a last edit.
template <class Base>
class Janela : public Base {
 public:
  // The controls are created in the order Enter is expected to visit them: E_Codigo, E_Nome,
  // M_Obs, G_Itens, E_Ultimo. Moving a line here changes the results in the Enter table. The name
  // replaces the one the base constructor set and is what the driver looks for. Base depends on
  // the template argument, so its members need "this->" to be found.
  explicit Janela(Component* owner) : Base(owner), itens({"CODIGO", "DESCRICAO", "PESO"}) {
    this->SetName("F_Janela");
    E_Codigo = ui::New<ui::Edit>(this, "E_Codigo", this);
    E_Nome = ui::New<ui::Edit>(this, "E_Nome", this);
    M_Obs = ui::New<ui::Memo>(this, "M_Obs", this);
    G_Itens = ui::New<ui::DataGrid>(this, "G_Itens", this);
    for (const char* c : {"CODIGO", "DESCRICAO", "PESO"}) G_Itens->AddColumn(c);
    G_Itens->SetSource(&itens);
    itens.AddRow({rtl::Variant(1), rtl::Variant("Costela"), rtl::Variant(12.5)});
    E_Ultimo = ui::New<ui::Edit>(this, "E_Ultimo", this);
  }
  ui::MemoryRowSource itens;
  ui::Edit* E_Codigo;
  ui::Edit* E_Nome;
  ui::Memo* M_Obs;
  ui::DataGrid* G_Itens;
  ui::Edit* E_Ultimo;
};

class BasesAntigas : public ui::testing::UiTest {};

// Creates the three bases without showing them and pins names, sizes and texts as they stand,
// including the mix of "&Sair" on the button and "&Salir" on the menu item.
TEST_F(BasesAntigas, ComponentsCaptionsAndHints) {
  auto* g = ui::Create<TF_Global_Form>(&app);
  EXPECT_EQ(g->Name(), "F_Global_Form");
  EXPECT_EQ(g->Caption(), "<Inserir um Título>");
  EXPECT_EQ(g->BorderStyle(), ui::BorderStyle::Single);
  EXPECT_EQ(g->Position(), ui::FormPosition::ScreenCenter);
  EXPECT_EQ(g->Panel_ToolBar->Height(), 37);
  EXPECT_EQ(g->Panel_ToolBar->Color(), ui::colors::White);
  EXPECT_EQ(g->Panel_TopToolBar->Height(), 5);
  EXPECT_EQ(g->Bevel_Panel->Height(), 3);
  EXPECT_EQ(g->ToolBar1->ButtonWidth(), 70);
  EXPECT_EQ(g->ToolBar1->ButtonHeight(), 26);

  auto* s = ui::Create<TF_Single_Form>(&app);
  EXPECT_EQ(s->Name(), "F_Single_Form");
  EXPECT_EQ(s->BorderStyle(), ui::BorderStyle::Sizeable);
  EXPECT_EQ(s->BorderIcons(), ui::biSystemMenu | ui::biMinimize);
  EXPECT_TRUE(s->KeyPreview());
  EXPECT_EQ(s->B_Sair->Parent(), s->ToolBar1);
  EXPECT_EQ(s->B_Sair->Caption(), "&Sair");
  EXPECT_EQ(s->B_Sair->Hint(), "Cerra la pantalla");
  EXPECT_TRUE(s->B_Sair->Flat());
  EXPECT_EQ(s->B_Sair->Font.Color(), ui::colors::Navy);
  EXPECT_EQ(s->B_Sair->Font.Style(), ui::FontStyle::Bold);
  EXPECT_EQ(s->GetPopupMenu(), s->PopupMenu3);
  EXPECT_EQ(s->Sair1->Caption(), "&Salir");
  EXPECT_EQ(ui::ShortCutToText(s->Sair1->ShortCut), "Esc");

  auto* f = ui::Create<TFilter>(&app);
  EXPECT_EQ(f->Name(), "Filter");
  EXPECT_EQ(f->Caption(), "Filter");
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(f->ToolBar1->ButtonWidth(), 67);
  EXPECT_EQ(f->ToolBar1->ButtonHeight(), 25);
  EXPECT_EQ(f->B_OK->Caption(), "&OK");
  EXPECT_EQ(f->B_Cancela->Caption(), "&Cancela");
  EXPECT_TRUE(f->B_OK->Flat());
  // The three pointers have different types, so the list names their common base, ui::Form.
  for (ui::Form* w : std::vector<ui::Form*>{g, s, f}) w->Free();
}

// The posted call waits in the queue until FormCreate processes messages during Create; without
// that step the flag would still be false at the check.
TEST_F(BasesAntigas, CreateLetsQueuedCallsRunFirst) {
  bool ran = false;
  app.Post([&] { ran = true; });
  auto* s = ui::Create<TF_Single_Form>(&app);
  EXPECT_TRUE(ran);
  s->Free();
}

// One press of Enter: the control focused before it and the one focused after. Where the grid is
// not involved both columns are 0, which also shows that the grid's selection did not move.
struct CasoEnter {
  const char* nome;
  const char* de;
  int coluna;  // for the grid: the selected column before Enter
  const char* para;
  int coluna_depois;
};

// Opens a new window for each case, so neither focus nor selected column carries over from the one
// before.
template <class W>
void TestaEnter(ui::Application& app, ui::ScriptedDriver& driver, const std::vector<CasoEnter>& casos) {
  for (const CasoEnter& c : casos) {
    SCOPED_TRACE(c.nome);
    auto* f = ui::Create<W>(&app);
    f->Show();
    driver.Operate(*f).Focus(c.de);
    f->G_Itens->SelectedIndex = c.coluna;
    driver.Operate(*f).Press(ui::VK_RETURN);
    // Stops here when nothing has the focus, as the next line reads the control's name.
    ASSERT_NE(f->ActiveControl(), nullptr);
    EXPECT_EQ(f->ActiveControl()->Name(), c.para);
    EXPECT_EQ(f->G_Itens->SelectedIndex(), c.coluna_depois);
    f->Free();
  }
}

// Edits, grid and last control behave alike in all three bases. The grid has columns 0 to 2, so
// Enter on 2 goes back to 0 and the focus stays on the grid.
TEST_F(BasesAntigas, EnterPerBaseAndControl) {
  const std::vector<CasoEnter> comum = {
      {"edit to the next edit", "E_Codigo", 0, "E_Nome", 0},
      {"edit to the memo", "E_Nome", 0, "M_Obs", 0},
      {"grid: next column", "G_Itens", 0, "G_Itens", 1},
      {"grid: last column wraps to the first", "G_Itens", 2, "G_Itens", 0},
      {"last control wraps to the first", "E_Ultimo", 0, "E_Codigo", 0},
  };
  // The memo is the one difference: a plain window moves on from it to the grid, while the two
  // dialogs leave the focus where it is.
  std::vector<CasoEnter> plain = comum, dialog = comum;
  plain.push_back({"memo moves on in a plain window", "M_Obs", 0, "G_Itens", 0});
  dialog.push_back({"memo keeps the key", "M_Obs", 0, "M_Obs", 0});
  {
    SCOPED_TRACE("TF_Single_Form");
    TestaEnter<Janela<TF_Single_Form>>(app, driver, plain);
  }
  {
    SCOPED_TRACE("TFilter");
    TestaEnter<Janela<TFilter>>(app, driver, dialog);
  }
  {
    SCOPED_TRACE("TF_DetailGrid2");
    TestaEnter<Janela<TF_DetailGrid2>>(app, driver, dialog);
  }
}

// Complements the table, which checks only the focus: the key must also reach the memo. "a",
// Enter, "b" gives two lines; a swallowed Enter would leave one.
TEST_F(BasesAntigas, AMemoInADialogGetsTheNewLine) {
  auto* f = ui::Create<Janela<TFilter>>(&app);
  f->Show();
  ui::Operator op = driver.Operate(*f);
  op.Focus("M_Obs");
  op.Type("a");
  op.Press(ui::VK_RETURN);
  op.Type("b");
  EXPECT_EQ(f->M_Obs->Lines().Count(), 2);
  f->Free();
}

// Notes each handler before calling the inherited one, so the log shows the order in which the
// calls begin.
class JanelaSair : public Janela<TF_Single_Form> {
 public:
  using Janela::Janela;
  void Sair1Click(Component* s) override {
    log.push_back("Sair1");
    Janela::Sair1Click(s);
  }
  void B_SairClick(Component* s) override {
    log.push_back("B_Sair");
    Janela::B_SairClick(s);
  }
  std::vector<std::string> log;
};

// Esc is pressed while an edit holds the focus and typed text, and must still reach the menu's
// short-cut. The log has to hold each handler once, the menu item first, although the window is
// closed twice on the way.
TEST_F(BasesAntigas, EscClosesAPlainWindowThroughSair1) {
  auto* f = ui::Create<JanelaSair>(&app);
  driver.OnForm("F_Janela", [](ui::Operator& op) {
    op.Type("E_Nome", "Costela");
    op.Press(ui::VK_ESCAPE);
  });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  driver.Finish();
  EXPECT_EQ(f->log, (std::vector<std::string>{"Sair1", "B_Sair"}));
  f->Free();
}

// Shows the same window three times. The inherited OK handler leaves the result at cancel, so a
// dialog that accepts must set mrOk after calling it, as the replaced OnClick does.
TEST_F(BasesAntigas, BothDialogButtonsEndWithCancelUnlessTheDescendantAccepts) {
  auto* f = ui::Create<TFilter>(&app);
  driver.OnForm("Filter", [](ui::Operator& op) { op.Click("B_OK"); });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  driver.OnForm("Filter", [](ui::Operator& op) { op.Click("B_Cancela"); });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  f->B_OK->OnClick = [f](Component* s) {
    // Naming the class calls TFilter's own handler directly, without virtual dispatch.
    f->TFilter::B_OKClick(s);
    f->ModalResult = ui::mrOk;
  };
  driver.OnForm("Filter", [](ui::Operator& op) { op.Click("B_OK"); });
  EXPECT_EQ(f->ShowModal(), ui::mrOk);
  driver.Finish();
  f->Free();
}

}  // namespace
