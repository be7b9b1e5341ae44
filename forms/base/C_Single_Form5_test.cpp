/*
 * Checks the plain window through a descendant with edits, a memo and a grid, driven by simulated
 * keys. Esc is followed through the menu item and the exit button, Enter through the form's key
 * handler to the next control, the next grid column or a new memo line. Tests that run the window
 * modally register the operator's steps before ShowModal, which does not return until the window
 * closes; the others show it and act on it directly. Each test frees the windows it makes.
 */
#include "forms/base/C_Single_Form5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_source.h"
#include "platform/ui/ui_test_support.h"

namespace {

using ui::Component;

// A descendant as the system writes them: fields, a memo, a grid, and its
// own exit step that calls the base's.
class TF_Caixas : public TF_Single_Form5 {
 public:
  explicit TF_Caixas(Component* owner) : TF_Single_Form5(owner), itens({"CODIGO", "DESCRICAO", "PESO"}) {
    SetName("F_Caixas");
    Caption = "Caixas";
    // The order in which the controls are made is the tab order the Enter tests count on:
    // E_Codigo, E_Nome, M_Obs, G_Itens, E_Ultimo.
    E_Codigo = ui::New<ui::Edit>(this, "E_Codigo", this);
    E_Nome = ui::New<ui::Edit>(this, "E_Nome", this);
    M_Obs = ui::New<ui::Memo>(this, "M_Obs", this);
    G_Itens = ui::New<ui::DataGrid>(this, "G_Itens", this);
    G_Itens->AddColumn("CODIGO");
    G_Itens->AddColumn("DESCRICAO");
    G_Itens->AddColumn("PESO");
    G_Itens->SetSource(&itens);
    itens.AddRow({rtl::Variant(1), rtl::Variant("Costela"), rtl::Variant(12.5)});
    itens.AddRow({rtl::Variant(2), rtl::Variant("Picanha"), rtl::Variant(1.25)});
    E_Ultimo = ui::New<ui::Edit>(this, "E_Ultimo", this);
    // Gives the window a known starting point for the keys.
    SetActiveControl(E_Codigo);
  }
  void B_SairClick(Component* s) override {
    // Logged before the base closes the window, so the entry tells that the override was reached,
    // whatever the closing does.
    log.push_back("sair");
    TF_Single_Form5::B_SairClick(s);
  }
  void FormShow(Component* s) override {
    TF_Single_Form5::FormShow(s);
    log.push_back("show");
  }

  ui::MemoryRowSource itens;
  ui::Edit* E_Codigo;
  ui::Edit* E_Nome;
  ui::Memo* M_Obs;
  ui::DataGrid* G_Itens;
  ui::Edit* E_Ultimo;
  std::vector<std::string> log;
};

class SingleForm5Test : public ui::testing::UiTest {
 protected:
  // Goes through ui::Create, so the steps after construction run as well: the translated texts and
  // the create event.
  TF_Caixas* Caixas() { return ui::Create<TF_Caixas>(&app); }
};

TEST_F(SingleForm5Test, ComponentsCaptionsAndHints) {
  auto* f = ui::Create<TF_Single_Form5>(&app);
  EXPECT_EQ(f->Name(), "F_Single_Form5");
  // The constructor of TF_Single_Form5 sets no caption, so this is the one inherited from
  // TF_Global_Form5.
  EXPECT_EQ(f->Caption(), "<Inserir um Título>");
  EXPECT_EQ(f->BorderStyle(), ui::BorderStyle::Sizeable);
  EXPECT_EQ(f->BorderIcons(), ui::biSystemMenu | ui::biMinimize);
  EXPECT_EQ(f->Position(), ui::FormPosition::ScreenCenter);
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(f->Panel_ToolBar->Color(), ui::colors::White);
  EXPECT_EQ(f->Panel_ToolBar->Align(), ui::Align::Top);
  EXPECT_EQ(f->Bevel_Panel->Parent(), f->Panel_ToolBar);
  EXPECT_EQ(f->Panel_TopToolBar->Parent(), f->Panel_ToolBar);
  EXPECT_EQ(f->ToolBar1->ButtonWidth(), 70);
  EXPECT_EQ(f->ToolBar1->ButtonHeight(), 26);
  EXPECT_EQ(f->ToolBar1->Color(), ui::colors::White);
  EXPECT_EQ(f->B_Sair->Parent(), f->ToolBar1);
  EXPECT_EQ(f->B_Sair->Caption(), "&Sair");
  EXPECT_EQ(f->B_Sair->Hint(), "Fechar a tela");
  EXPECT_EQ(f->B_Sair->Layout(), ui::ButtonLayout::GlyphTop);
  EXPECT_EQ(f->GetPopupMenu(), f->PopupMenu3);
  EXPECT_EQ(f->Sair1->Caption(), "&Sair");
  EXPECT_EQ(ui::ShortCutToText(f->Sair1->ShortCut), "Esc");
  EXPECT_EQ(f->Find<ui::SpeedButton>("B_Sair"), f->B_Sair);

  // The base window for contrast: the sizeable border and the key preview are what the plain
  // window adds to it.
  auto* g = ui::Create<TF_Global_Form5>(&app);
  EXPECT_EQ(g->BorderStyle(), ui::BorderStyle::Single);
  EXPECT_EQ(g->Caption(), "<Inserir um Título>");
  EXPECT_FALSE(g->KeyPreview());
  f->Free();
  g->Free();
}

// The call is only queued before the window is made; it runs inside ui::Create because FormCreate
// processes the waiting messages.
TEST_F(SingleForm5Test, CreateLetsQueuedCallsRunFirst) {
  bool ran = false;
  app.Post([&] { ran = true; });
  auto* f = ui::Create<TF_Single_Form5>(&app);
  EXPECT_TRUE(ran);
  f->Free();
}

TEST_F(SingleForm5Test, EscClosesTheDescendantThroughItsExitButton) {
  auto* f = Caixas();
  driver.OnForm("F_Caixas", [](ui::Operator& op) {
    op.Type("E_Nome", "Costela");
    op.Press(ui::VK_ESCAPE);
  });
  // No button set a modal result, so a plain Close ends the window as cancelled.
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  // Exactly one "sair" shows that a single Esc reaches the exit step once, by way of the menu item
  // and the button.
  EXPECT_EQ(f->log, (std::vector<std::string>{"show", "sair"}));
  driver.Finish();
  f->Free();
}

TEST_F(SingleForm5Test, EscFollowsARebound) {
  // Rebinding B_Sair also decides what Esc does: here it asks first.
  auto* f = Caixas();
  int pedidos = 0;
  f->B_Sair->OnClick = [&](Component*) {
    // The first Esc only counts and leaves the window running; the second one closes it.
    if (++pedidos == 2) f->Close();
  };
  driver.OnForm("F_Caixas", [&](ui::Operator& op) {
    op.Press(ui::VK_ESCAPE);
    // Checked between the two keys, when pedidos is 1 and the window must still be open.
    EXPECT_TRUE(op.Window().ModalRunning());
    op.Focus("M_Obs");
    op.Press(ui::VK_ESCAPE);  // a memo does not keep Esc from the menu
  });
  EXPECT_EQ(f->ShowModal(), ui::mrCancel);
  EXPECT_EQ(pedidos, 2);
  EXPECT_EQ(f->log, (std::vector<std::string>{"show"})) << "the base's step is no longer bound";
  driver.Finish();
  f->Free();
}

// Each case puts the focus on `de`, presses Enter once and compares the focused control and the
// grid's column. With three columns, column 0 goes to 1 and column 2 goes back to 0; the cases
// outside the grid expect its column to stay at 0.
TEST_F(SingleForm5Test, EnterMovesOnKeepsNewLinesInMemosAndWrapsGridColumns) {
  struct Caso {
    const char* nome;
    const char* de;
    int coluna;  // for the grid: the selected column before Enter
    const char* para;
    int coluna_depois;
  };
  const Caso casos[] = {
      {"edit to the next edit", "E_Codigo", 0, "E_Nome", 0},
      {"edit to the memo", "E_Nome", 0, "M_Obs", 0},
      {"memo keeps the focus", "M_Obs", 0, "M_Obs", 0},
      {"grid: next column", "G_Itens", 0, "G_Itens", 1},
      {"grid: last column wraps to the first", "G_Itens", 2, "G_Itens", 0},
      {"last control wraps to the first", "E_Ultimo", 0, "E_Codigo", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new window for each case, so no focus or column is carried over from the one before.
    auto* f = Caixas();
    f->Show();
    driver.Operate(*f).Focus(c.de);
    // Row 1 is the second and last row; a wrap from the last column must not move it.
    f->G_Itens->SetRow(1);
    f->G_Itens->SelectedIndex = c.coluna;
    driver.Operate(*f).Press(ui::VK_RETURN);
    // The name is read through this pointer next, so a lost focus has to end the test here.
    ASSERT_NE(f->ActiveControl(), nullptr);
    EXPECT_EQ(f->ActiveControl()->Name(), c.para);
    EXPECT_EQ(f->G_Itens->SelectedIndex(), c.coluna_depois);
    EXPECT_EQ(f->G_Itens->Row(), 1) << "the row stays";
    f->Free();
  }
}

TEST_F(SingleForm5Test, TheGridStillGetsEnterAndWritesTheTypedCell) {
  auto* f = Caixas();
  std::vector<char32_t> teclas;
  // Records what reaches the grid's own handler, after the form has seen the key first.
  f->G_Itens->OnKeyPress = [&](Component*, char32_t& key) { teclas.push_back(key); };
  f->Show();
  ui::Operator op = driver.Operate(*f);
  // Row 0, column 1: the DESCRICAO cell that holds "Costela".
  op.PickCell("G_Itens", 0, 1);
  op.Type("Acem");
  // Drops the keys of the typed word, so that only Enter is left to compare.
  teclas.clear();
  op.Press(ui::VK_RETURN);
  EXPECT_EQ(teclas, (std::vector<char32_t>{U'\r'}));
  // Enter both writes the cell and moves on: "Acem" is in the row source and the selected column
  // goes from 1 to 2.
  EXPECT_EQ(f->itens.Value(0, "DESCRICAO").AsString(), "Acem");
  EXPECT_EQ(f->G_Itens->SelectedIndex(), 2);
  f->Free();
}

// Repeats the Enter rules with controls that work on a data set, where a wrong move could also
// change the current record.
TEST_F(SingleForm5Test, DataBoundGridAndMemoFollowTheSameRules) {
  data::MemDataSet pecas;
  pecas.AddField("CODIGO", data::FieldType::Integer);
  pecas.AddField("OBS", data::FieldType::String, 200);
  pecas.CreateDataSet();
  // OBS is left unset in all three records, so the memo starts without text.
  for (int i = 1; i <= 3; ++i) {
    pecas.Append();
    pecas.FieldByName("CODIGO").SetAsInteger(i);
    pecas.Post();
  }
  // The data set and its source are locals made before the window, and the window is freed at the
  // end of the test while both still exist.
  data::DataSource ds(&pecas);
  auto* f = Caixas();
  auto* grade = ui::New<ui::DBGrid>(f, "G_Pecas", f);
  grade->AddColumn("CODIGO");
  grade->AddColumn("OBS");
  grade->SetDataSource(&ds);
  auto* memo = ui::New<ui::DBMemo>(f, "M_Pecas", f);
  memo->SetDataSource(&ds);
  memo->SetDataField("OBS");
  f->Show();
  ui::Operator op = driver.Operate(*f);
  // Grid rows count from 0 and records from 1, so row 1 is the record that RecNo gives as 2.
  // Column 1 is the last of the two, so Enter has to wrap to 0.
  op.PickCell("G_Pecas", 1, 1);
  op.Press(ui::VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), grade);
  EXPECT_EQ(grade->SelectedIndex(), 0) << "the last column wraps to the first";
  EXPECT_EQ(pecas.RecNo(), 2) << "on the same record";
  op.Type("M_Pecas", "a");
  op.Press(ui::VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), memo);
  // The typed letter and the line break of the Enter key, with nothing before them.
  EXPECT_EQ(memo->Text(), "a\r\n");
  f->Free();
}

TEST_F(SingleForm5Test, EnterInAMemoStartsANewLine) {
  auto* f = Caixas();
  f->Show();
  ui::Operator op = driver.Operate(*f);
  op.Type("M_Obs", "linha 1");
  op.Press(ui::VK_RETURN);
  op.Type("linha 2");
  // The second text is typed without naming a control, so it lands in the memo only if Enter left
  // the focus there.
  EXPECT_EQ(f->M_Obs->Lines().Lines(), (std::vector<std::string>{"linha 1", "linha 2"}));
  EXPECT_EQ(f->ActiveControl(), f->M_Obs);
  f->Free();
}

TEST_F(SingleForm5Test, EnterIntoAWindowWithoutFocusGoesToTheFirstControl) {
  auto* f = Caixas();
  f->Show();
  // Takes away the focus the constructor set, so Enter has no current control to start from.
  f->SetActiveControl(nullptr);
  driver.Operate(*f).Press(ui::VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->E_Codigo);
  f->Free();
}

TEST_F(SingleForm5Test, EnterStopsAtAFieldThatRefusesToBeLeft) {
  // Unlike the OK/Cancel dialog, the plain window lets the refusal through
  // to the exception handler.
  auto* f = Caixas();
  // Moving the focus on runs OnExit, and the throw stops the move before E_Nome gets it.
  f->E_Codigo->OnExit = [](Component*) { throw rtl::Exception("Informe o código"); };
  f->Show();
  // The message box is expected to show the exception's text with a full stop added.
  driver.ExpectMessage(ui::MsgDlgType::Error, "Informe o código.");
  driver.Operate(*f).Press(ui::VK_RETURN);
  EXPECT_EQ(f->ActiveControl(), f->E_Codigo);
  driver.Finish();
  f->Free();
}

}  // namespace
