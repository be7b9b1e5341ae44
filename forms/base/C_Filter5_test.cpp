/*
 * Checks the dialog's captions, its Enter key and its two buttons, with a plain window as the
 * contrast for Enter. Campos puts the same four controls on either base, so a different outcome
 * comes from the base class alone. Windows opened with Show are operated directly, while for
 * ShowModal the operator's steps are queued with OnForm beforehand, since that call returns only
 * when the dialog ends.
 */
#include "forms/base/C_Filter5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/base/C_Single_Form5.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/edits.h"
#include "platform/ui/grid.h"
#include "platform/ui/row_source.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui_test_support.h"

namespace {

using ui::Component;

// The same fields on either base: an edit, a memo, an edit, a grid.
template <class Base>
class Campos : public Base {
 public:
  // Base is a template parameter, so its inherited members are found only through this->.
  explicit Campos(Component* owner) : Base(owner), itens({"A", "B"}) {
    this->SetName("F_Campos");
    E_Inicio = ui::New<ui::Edit>(this, "E_Inicio", this);
    M_Obs = ui::New<ui::Memo>(this, "M_Obs", this);
    E_Fim = ui::New<ui::Edit>(this, "E_Fim", this);
    G_Itens = ui::New<ui::DataGrid>(this, "G_Itens", this);
    G_Itens->AddColumn("A");
    G_Itens->AddColumn("B");
    G_Itens->SetSource(&itens);
    itens.AddRow({rtl::Variant(1), rtl::Variant(2)});
    // The refusal test presses Enter without choosing a control and relies on this starting focus.
    this->SetActiveControl(E_Inicio);
  }
  ui::MemoryRowSource itens;
  ui::Edit* E_Inicio;
  ui::Memo* M_Obs;
  ui::Edit* E_Fim;
  ui::DataGrid* G_Itens;
};

using Dialogo = Campos<TFilter5>;
using Janela = Campos<TF_Single_Form5>;

class Filter5Test : public ui::testing::UiTest {};

TEST_F(Filter5Test, ComponentsAndCaptions) {
  auto* f = ui::Create<TFilter5>(&app);
  EXPECT_EQ(f->Name(), "Filter5");
  EXPECT_EQ(f->Caption(), "Filter5");
  EXPECT_TRUE(f->KeyPreview());
  EXPECT_EQ(f->Panel_ToolBar->Color(), ui::colors::White);
  EXPECT_EQ(f->ToolBar1->Parent(), f->Panel_ToolBar);
  EXPECT_EQ(f->ToolBar1->ButtonWidth(), 67);
  EXPECT_EQ(f->ToolBar1->ButtonHeight(), 25);
  EXPECT_EQ(f->ToolBar1->Controls(0), f->SpeedButton2);
  EXPECT_EQ(f->SpeedButton2->Caption(), "&OK");
  EXPECT_EQ(f->SpeedButton1->Caption(), "&Cancela");
  EXPECT_EQ(f->SpeedButton1->Width(), 67);

  // Made after f and before g: the dispatcher is looked up once, in AfterConstruction, so only g
  // follows the change of language below.
  auto* dm = ui::New<ui::DataModule>(&app, "DataModule_Library");
  auto* idioma = ui::New<ui::LanguageDispatcher>(dm, "siLangDispatcher_Main");
  auto* g = ui::Create<TFilter5>(&app);
  // Language 3 takes the third text of each AddText list: "&Cancel" for SpeedButton1, while the
  // three texts of SpeedButton2 are alike.
  idioma->SetActiveLanguage(3);
  EXPECT_EQ(g->SpeedButton1->Caption(), "&Cancel");
  EXPECT_EQ(g->SpeedButton2->Caption(), "&OK");
  EXPECT_EQ(f->SpeedButton1->Caption(), "&Cancela") << "made before the data module: not bound";
  g->Free();
  f->Free();
}

TEST_F(Filter5Test, MemoEnterStartsALineInAPlainWindowAndMovesOnInTheDialog) {
  struct Caso {
    const char* nome;
    bool dialogo;
    const char* de;
    int coluna;
    const char* para;
    int coluna_depois;
    const char* texto;
  };
  // The grid has two columns, so Enter on column 1 goes round to 0 and on column 0 goes to 1. In
  // the edit and memo rows the column stays 0, which shows that the grid was not touched.
  const Caso casos[] = {
      {"plain window: memo keeps Enter", false, "M_Obs", 0, "M_Obs", 0, "obs\r\n"},
      {"dialog: memo moves on", true, "M_Obs", 0, "E_Fim", 0, "obs"},
      {"plain window: edit moves on", false, "E_Inicio", 0, "M_Obs", 0, "obs"},
      {"dialog: edit moves on", true, "E_Inicio", 0, "M_Obs", 0, "obs"},
      {"plain window: grid wraps", false, "G_Itens", 1, "G_Itens", 0, "obs"},
      {"dialog: grid wraps", true, "G_Itens", 1, "G_Itens", 0, "obs"},
      {"dialog: grid next column", true, "G_Itens", 0, "G_Itens", 1, "obs"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ui::Form* f;
    ui::Memo* memo;
    ui::DataGrid* grade;
    if (c.dialogo) {
      auto* d = ui::Create<Dialogo>(&app);
      f = d, memo = d->M_Obs, grade = d->G_Itens;
    } else {
      auto* j = ui::Create<Janela>(&app);
      f = j, memo = j->M_Obs, grade = j->G_Itens;
    }
    memo->Lines().Add("obs");
    f->Show();
    ui::Operator op = driver.Operate(*f);
    op.Focus(c.de);
    // Puts the caret after the three characters of "obs", so a line break that the memo accepts
    // ends up behind them as "obs\r\n". The conversion to std::string makes this compare texts and
    // not pointers.
    if (c.de == std::string("M_Obs")) memo->SetSelStart(3);
    grade->SelectedIndex = c.coluna;
    op.Press(ui::VK_RETURN);
    ASSERT_NE(f->ActiveControl(), nullptr);
    EXPECT_EQ(f->ActiveControl()->Name(), c.para);
    EXPECT_EQ(grade->SelectedIndex(), c.coluna_depois);
    EXPECT_EQ(memo->Text(), c.texto);
    f->Free();
  }
}

TEST_F(Filter5Test, EnterIgnoresAFieldThatRefusesToBeLeftAndNeedsAFocusedControl) {
  auto* d = ui::Create<Dialogo>(&app);
  // Thrown while SelectNext tries to leave the edit, so it ends up in the catch of FormKeyPress.
  d->E_Inicio->OnExit = [](Component*) { throw rtl::Exception("Data inválida"); };
  d->Show();
  ui::Operator op = driver.Operate(*d);
  op.Press(ui::VK_RETURN);  // no message: the error is dropped
  EXPECT_EQ(d->ActiveControl(), d->E_Inicio);

  // Removed first, because taking the focus away on the next line would call the exit handler
  // again.
  d->E_Inicio->OnExit = nullptr;
  d->SetActiveControl(nullptr);
  op.Press(ui::VK_RETURN);
  EXPECT_EQ(d->ActiveControl(), nullptr) << "no active control: nothing happens";
  driver.Finish();
  d->Free();
}

TEST_F(Filter5Test, ButtonsFinishTheEntryThenEndTheDialog) {
  struct Caso {
    const char* botao;
    int resultado;
  };
  for (const Caso& c : {Caso{"SpeedButton2", ui::mrOk}, Caso{"SpeedButton1", ui::mrCancel}}) {
    SCOPED_TRACE(c.botao);
    auto* d = ui::Create<Dialogo>(&app);
    std::vector<std::string> saidas;
    d->E_Fim->OnExit = [&](Component*) {
      saidas.push_back(d->E_Fim->Text());
      // Refuses the empty entry only. The first click records "" and the dialog stays; once "10"
      // is typed, the second click records "10" and ends it, which gives the two entries of
      // saidas.
      if (d->E_Fim->Text().empty()) rtl::Abort();
    };
    driver.OnForm("F_Campos", [&](ui::Operator& op) {
      op.Focus("E_Fim");
      op.Click(c.botao);  // the empty field refuses: the dialog stays
      EXPECT_TRUE(op.Window().ModalRunning());
      op.Type("E_Fim", "10");
      op.Click(c.botao);
    });
    EXPECT_EQ(d->ShowModal(), c.resultado);
    EXPECT_EQ(saidas, (std::vector<std::string>{"", "10"}));
    EXPECT_EQ(d->ActiveControl(), nullptr);
    d->Free();
  }
  driver.Finish();
}

}  // namespace
