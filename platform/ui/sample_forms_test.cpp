// A small window hierarchy built the way the system's windows are: a base
// window with a tool bar, an exit button, Esc on its pop-up menu, key preview
// and the Enter convention, and a descendant that adds fields, a memo, a grid
// and a timer and overrides handlers. Driven only through the scripted
// driver, as an operator would.
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/ui/db_test_support.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui_test_support.h"

namespace ui {
namespace {

// The base: tool panel, tool bar, exit button, Esc, Enter moves on.
class TF_SampleBase : public Form {
 public:
  // Each New names the owner, the component's name and, for a visible control, its parent. The
  // order of creation matters: the first test checks the list of owned components against it.
  explicit TF_SampleBase(Component* owner) : Form(owner) {
    SetName("F_SampleBase");
    Caption = "<Inserir um Título>";
    Position = FormPosition::ScreenCenter;
    KeyPreview = true;
    Panel_ToolBar = New<Panel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->Align = ui::Align::Top;
    Panel_ToolBar->Color = colors::White;
    ToolBar1 = New<ToolBar>(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->ShowCaptions = true;
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    B_Sair = New<ToolButton>(this, "B_Sair", ToolBar1);
    B_Sair->Caption = "&Sair";
    B_Sair->Hint = "Fechar a tela";
    PopupMenu3 = New<PopupMenu>(this, "PopupMenu3");
    Sair1 = New<MenuItem>(this, "Sair1");
    Sair1->Caption = "&Sair";
    Sair1->ShortCut = VK_ESCAPE;
    PopupMenu3->Add(Sair1);
    SetPopupMenu(PopupMenu3);
    siLang = New<TextTable>(this, "siLang_F_SampleBase");
    // The texts stand in the order of the language numbers, which count from 1: Portuguese,
    // Spanish, English.
    siLang->AddText("B_Sair", "Caption", {"&Sair", "&Salir", "E&xit"});
    siLang->AddText("B_Sair", "Hint", {"Fechar a tela", "Cerrar la pantalla", "Close the window"});
    siLang->AddString("IDS_0", {"Deseja sair?", "¿Desea salir?", "Do you want to leave?"});

    // The handlers call virtual methods through this, so a descendant changes what happens by
    // overriding the method and need not assign the event again.
    OnCreate = [this](Component* s) { FormCreate(s); };
    OnKeyPress = [this](Component* s, char32_t& key) { FormKeyPress(s, key); };
    B_Sair->OnClick = [this](Component* s) { B_SairClick(s); };
    Sair1->OnClick = [this](Component* s) { Sair1Click(s); };
  }
  std::string_view ClassName() const override { return "TF_SampleBase"; }

  Panel* Panel_ToolBar;
  ToolBar* ToolBar1;
  ToolButton* B_Sair;
  PopupMenu* PopupMenu3;
  MenuItem* Sair1;
  TextTable* siLang;
  bool created = false;

  virtual void FormCreate(Component*) {
    created = true;
    // Messages are pumped in the middle of the create step: in TF_SampleEdit this happens before
    // the timer is switched on.
    Application::Current().ProcessMessages();
  }
  // Enter: a grid goes to its next column (wrapping), a memo keeps the key,
  // anything else hands the focus on.
  virtual void FormKeyPress(Component*, char32_t& key) { testing::EnterMovesOn(*this, key); }
  virtual void B_SairClick(Component*) { Close(); }
  // Goes through the button and does not call Close itself, so Esc and a click on the button take
  // one path, overrides of B_SairClick included.
  virtual void Sair1Click(Component*) { B_Sair->Click(); }
};

// The descendant: fields, a memo, a grid with its menu, a timer.
class TF_SampleEdit : public TF_SampleBase {
 public:
  // The base constructor has already run, so ToolBar1, PopupMenu3 and siLang exist and are
  // extended here. The name and caption set by the base are replaced.
  explicit TF_SampleEdit(Component* owner) : TF_SampleBase(owner), items({"CODIGO", "DESCRICAO", "PESO"}) {
    SetName("F_SampleEdit");
    Caption = "Cadastro de Caixas";
    B_Grava = New<ToolButton>(this, "B_Grava", ToolBar1);
    B_Grava->Caption = "&Grava";
    B_Erro = New<ToolButton>(this, "B_Erro", ToolBar1);
    B_Erro->Caption = "&Erro";
    Panel1 = New<Panel>(this, "Panel1", this);
    E_Codigo = New<Edit>(this, "E_Codigo", Panel1);
    E_Nome = New<Edit>(this, "E_Nome", Panel1);
    E_Nome->CharCase = CharCase::Upper;
    M_Obs = New<Memo>(this, "M_Obs", Panel1);
    G_Itens = New<DataGrid>(this, "G_Itens", Panel1);
    G_Itens->AddColumn("CODIGO", "Código");
    G_Itens->AddColumn("DESCRICAO", "Descrição");
    G_Itens->AddColumn("PESO", "Peso");
    // The grid is attached while the source is still empty; each AddRow below then notifies the
    // source's listeners.
    G_Itens->SetSource(&items);
    items.AddRow({rtl::Variant(1), rtl::Variant("Costela"), rtl::Variant(12.5)});
    items.AddRow({rtl::Variant(2), rtl::Variant("Picanha"), rtl::Variant(1.25)});
    E_Busca = New<Edit>(this, "E_Busca", this);  // outside Panel1
    B_Confirma = New<Button>(this, "B_Confirma", this);
    B_Confirma->Caption = "&Confirma";
    B_Confirma->ModalResult = mrOk;
    L_Ticks = New<Label>(this, "L_Ticks", this);
    Timer1 = New<Timer>(this, "Timer1");
    Timer1->Interval = 1000;

    PopupPainel = New<PopupMenu>(this, "PopupPainel");
    Painel1 = New<MenuItem>(this, "Painel1");
    // F5 is given to three items: this one on the panel's menu, Grade1 on the grid's and Form1 on
    // the window's. Which of them answers shows where the search for a short-cut stopped.
    Painel1->ShortCut = VK_F5;
    PopupPainel->Add(Painel1);
    Panel1->SetPopupMenu(PopupPainel);
    PopupItens = New<PopupMenu>(this, "PopupItens");
    Grade1 = New<MenuItem>(this, "Grade1");
    Grade1->ShortCut = VK_F5;
    Excluir1 = New<MenuItem>(this, "Excluir1");
    Excluir1->Caption = "&Exclui";
    Excluir1->ShortCut = MakeShortCut(VK_DELETE, ssCtrl);
    Excluir1->Visible = false;  // hidden, but its short-cut still works
    PopupItens->Add(Grade1);
    PopupItens->Add(Excluir1);
    G_Itens->SetPopupMenu(PopupItens);
    Form1 = New<MenuItem>(this, "Form1");
    Form1->ShortCut = VK_F5;
    // Joins the base's own menu, beside the Esc item, so the window's menu answers both keys.
    PopupMenu3->Add(Form1);
    siLang->AddText("B_Grava", "Caption", {"&Grava", "&Graba", "&Save"});
    siLang->AddText("F_SampleEdit", "Caption", {"Cadastro de Caixas", "Registro de Cajas", "Boxes"});

    // One handler serves the four items; the sender's name in the log tells them apart.
    for (MenuItem* m : {Painel1, Grade1, Excluir1, Form1})
      m->OnClick = [this](Component* s) { log.push_back("menu " + s->Name()); };
    E_Codigo->OnExit = [this](Component* s) { E_CodigoExit(s); };
    B_Erro->OnClick = [](Component*) { throw rtl::Exception("Falha ao gravar"); };
    // With an empty code this logs "grava " with nothing after the blank, which is what the test
    // of the aborting exit handler expects.
    B_Grava->OnClick = [this](Component*) { log.push_back("grava " + E_Codigo->Text()); };
    Timer1->OnTimer = [this](Component*) { L_Ticks->Caption = std::to_string(++ticks); };
    // The key comes by reference, and setting it to 0 ends its way to the focused control. Only
    // the key-down is taken: the key-up still reaches both the window and the field.
    OnKeyDown = [this](Component*, uint16_t& key, ShiftState) {
      log.push_back("form down " + KeyName(key));
      if (key == VK_F9) key = 0;  // the window keeps F9 for itself
    };
    OnKeyUp = [this](Component*, uint16_t& key, ShiftState) { log.push_back("form up " + KeyName(key)); };
    E_Nome->OnKeyDown = [this](Component*, uint16_t& key, ShiftState) { log.push_back("edit down " + KeyName(key)); };
    E_Nome->OnKeyPress = [this](Component*, char32_t& key) { log.push_back("edit press " + std::string(1, char(key))); };
    E_Nome->OnKeyUp = [this](Component*, uint16_t& key, ShiftState) { log.push_back("edit up " + KeyName(key)); };
    // The focus starts in the one field whose exit handler can refuse, so a test that moves on
    // must first give E_Codigo a text or expect the warning.
    SetActiveControl(E_Codigo);
  }
  std::string_view ClassName() const override { return "TF_SampleEdit"; }

  void FormCreate(Component* s) override {
    TF_SampleBase::FormCreate(s);
    Timer1->Enabled = true;
  }
  void FormKeyPress(Component* s, char32_t& key) override {
    // Only printable keys are logged; Enter, being below the blank, is left out. The entry is made
    // before the inherited step, which gets the key by reference.
    if (key >= ' ') log.push_back("form press " + std::string(1, char(key)));
    TF_SampleBase::FormKeyPress(s, key);
  }
  void B_SairClick(Component* s) override {
    log.push_back("sair");
    TF_SampleBase::B_SairClick(s);
  }
  void E_CodigoExit(Component*) {
    // An empty code first shows the warning, then rtl::Abort throws, which stops the change of
    // focus and leaves E_Codigo active. No second box follows for the abort.
    if (!E_Codigo->Text().empty()) return;
    MessageDlg("Informe o código!", MsgDlgType::Warning, mbOK);
    rtl::Abort();
  }

  // A member is destroyed before the base class is torn down, so the grid that the window owns can
  // outlast its rows. That is the case RowSource's AliveToken is for.
  MemoryRowSource items;
  ToolButton* B_Grava;
  ToolButton* B_Erro;
  Panel* Panel1;
  Edit* E_Codigo;
  Edit* E_Nome;
  Memo* M_Obs;
  DataGrid* G_Itens;
  Edit* E_Busca;
  Button* B_Confirma;
  Label* L_Ticks;
  Timer* Timer1;
  PopupMenu* PopupPainel;
  MenuItem* Painel1;
  PopupMenu* PopupItens;
  MenuItem* Grade1;
  MenuItem* Excluir1;
  MenuItem* Form1;
  int ticks = 0;
  // What the handlers saw, in order. Tests clear or filter it to look at one kind of event.
  std::vector<std::string> log;
};

class SampleFormsTest : public testing::UiTest {
 protected:
  TF_SampleEdit* MakeEdit() { return Create<TF_SampleEdit>(&app); }
  // The name of the control that has the focus in the operator's window, or "" when there is none.
  static std::string Focus(Operator& op) {
    WinControl* a = op.Window().ActiveControl();
    return a ? a->Name() : "";
  }
};

TEST_F(SampleFormsTest, DescendantKeepsTheBaseAndItsCreateStep) {
  TF_SampleEdit* f = MakeEdit();
  EXPECT_TRUE(f->created);  // the base's create step, called by the override
  EXPECT_TRUE(f->Timer1->Enabled);
  EXPECT_EQ(f->FindComponent("B_Sair"), f->B_Sair);
  EXPECT_EQ(f->B_Sair->Parent(), f->ToolBar1);
  EXPECT_EQ(f->B_Grava->Parent(), f->ToolBar1);
  std::vector<std::string> names;
  // Owned components come in the order they were made: the base's six first, then the
  // descendant's, beginning with its two tool buttons.
  for (Component* c : f->OwnedComponents()) names.push_back(std::string(c->ClassName()) + " " + c->Name());
  // Guards the iterator arithmetic below, which needs at least eight names.
  ASSERT_GE(names.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8),
            (std::vector<std::string>{"Panel Panel_ToolBar", "ToolBar ToolBar1", "ToolButton B_Sair",
                                      "PopupMenu PopupMenu3", "MenuItem Sair1", "TextTable siLang_F_SampleBase",
                                      "ToolButton B_Grava", "ToolButton B_Erro"}));
}

TEST_F(SampleFormsTest, EnterMovesOnMemoKeepsEnterGridWrapsAndEscClosesThroughTheExitButton) {
  TF_SampleEdit* f = MakeEdit();
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    EXPECT_EQ(Focus(op), "E_Codigo");
    // The code is filled in, so the Enter that follows passes the exit check without a warning.
    op.Type("E_Codigo", "12");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "E_Nome");
    op.Type("ana");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "M_Obs");
    op.Type("primeira");
    op.Press(VK_RETURN);  // a new line, the focus stays
    op.Type("segunda");
    EXPECT_EQ(Focus(op), "M_Obs");
    op.Press(VK_TAB);
    EXPECT_EQ(Focus(op), "G_Itens");
    std::vector<int> columns;
    // Enter in the grid steps through its three columns from column 0: 1, 2, back to 0, then 1.
    // The fourth press proves the wrap, and the focus must still be in the grid.
    for (int i = 0; i < 4; ++i) {
      op.Press(VK_RETURN);
      columns.push_back(f->G_Itens->SelectedIndex);
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(Focus(op), "G_Itens");
    op.Press(VK_ESCAPE);
  });
  // The script runs inside ShowModal, so what follows looks at the window after it closed. Leaving
  // by the exit button gives mrCancel.
  EXPECT_EQ(f->ShowModal(), mrCancel);
  // Typed as "ana"; the field's CharCase makes it upper case.
  EXPECT_EQ(f->E_Nome->Text(), "ANA");
  EXPECT_EQ(f->M_Obs->Lines().Count(), 2);
  EXPECT_EQ(f->M_Obs->Text(), "primeira\r\nsegunda");
  EXPECT_EQ(f->log.back(), "sair");  // Esc went through the descendant's override of the exit button
  driver.Finish();
}

TEST_F(SampleFormsTest, ExitHandlerThatAbortsKeepsTheFocus) {
  TF_SampleEdit* f = MakeEdit();
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    // The code is still empty, so Enter brings the first warning and the attempt to focus E_Nome
    // below brings the second.
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "E_Codigo");
    op.Focus("E_Nome");  // a click elsewhere meets the same check
    EXPECT_EQ(Focus(op), "E_Codigo");
    op.Click("B_Grava");  // a tool button takes no focus: nothing leaves the field
    op.Type("E_Codigo", "7");
    op.Press(VK_RETURN);
    EXPECT_EQ(Focus(op), "E_Nome");
    op.Click("B_Sair");
  });
  // Expected messages are queued before the modal run, because the warnings come up while
  // ShowModal is still running. There is one entry for each refused exit.
  driver.ExpectMessage(MsgDlgType::Warning, "Informe o código!");
  driver.ExpectMessage(MsgDlgType::Warning, "Informe o código!");
  f->ShowModal();
  std::vector<std::string> actions;
  for (const std::string& l : f->log)
    if (l.rfind("form ", 0) != 0) actions.push_back(l);
  EXPECT_EQ(actions, (std::vector<std::string>{"grava ", "sair"}));
  driver.Finish();
}

TEST_F(SampleFormsTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  TF_SampleEdit* f = MakeEdit();
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    // A code is needed before the focus can move to E_Nome. The log is cleared after that, so it
    // begins with the keys under test.
    op.Type("E_Codigo", "1");
    op.Focus("E_Nome");
    f->log.clear();
    op.Press('A');
    op.Press(VK_F9);  // the form takes it: the field never sees it
    op.Click("B_Sair");
  });
  f->ShowModal();
  // At each stage of 'A' the window comes before the field: down, press, up. F9 has no "edit down"
  // because the window set the key to 0, and no press because it types no character.
  EXPECT_EQ(f->log, (std::vector<std::string>{"form down A", "edit down A", "form press a", "edit press a",
                                              "form up A", "edit up A", "form down F9", "form up F9",
                                              "edit up F9", "sair"}));
  // The press handlers saw a small a; the field's upper-case rule shows only in the text it
  // stored.
  EXPECT_EQ(f->E_Nome->Text(), "A");
}

TEST_F(SampleFormsTest, ShortCutsResolveFromTheFocusedControlOutwards) {
  TF_SampleEdit* f = MakeEdit();
  // Lets the focus leave E_Codigo for the grid without the warning.
  f->E_Codigo->Text = "1";
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    op.Focus("G_Itens");
    op.Press(VK_F5);
    op.Press(VK_DELETE, ssCtrl);
    op.Focus("E_Nome");
    op.Press(VK_F5);
    op.Focus("E_Busca");
    op.Press(VK_F5);
    op.Click("B_Sair");
  });
  f->ShowModal();
  // The grid's own menu (a hidden item too), then the panel's for a field
  // without one, then the window's outside the panel. The items take the
  // key: the window's key preview never sees F5.
  std::vector<std::string> menus;
  // A "form down F5" is kept too, so the comparison below fails if the window's key preview ever
  // sees the short-cut.
  for (const std::string& l : f->log)
    if (l.rfind("menu ", 0) == 0 || l == "form down F5") menus.push_back(l);
  EXPECT_EQ(menus, (std::vector<std::string>{"menu Grade1", "menu Excluir1", "menu Painel1", "menu Form1"}));
}

TEST_F(SampleFormsTest, ModalRunReturnsItsResult) {
  TF_SampleEdit* f = MakeEdit();
  f->E_Codigo->Text = "5";
  driver.OnForm("F_SampleEdit", [](Operator& op) { op.Click("B_Confirma"); });
  // Two scripts for one window name are used in turn, one for each ShowModal. Both runs end
  // through B_Confirma and its ModalResult, first by a click and then by Alt+C.
  driver.OnForm("F_SampleEdit", [](Operator& op) {
    op.Focus("E_Nome");
    op.Press('C', ssAlt);  // the button's accelerator
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  // The window is hidden after its run, not destroyed, so the same object can be shown again.
  EXPECT_FALSE(f->Visible);
  EXPECT_EQ(f->ShowModal(), mrOk);
  driver.Finish();
}

TEST_F(SampleFormsTest, ExceptionInAClickReachesTheApplicationsHandler) {
  TF_SampleEdit* f = MakeEdit();
  f->E_Codigo->Text = "5";
  std::vector<std::string> handled;
  // The sender may be null, hence the "?"; for an error in a click it is the button that was
  // clicked.
  app.OnException = [&](Component* sender, const std::exception& e) {
    handled.push_back((sender ? sender->Name() : std::string("?")) + ": " + e.what());
  };
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    op.Click("B_Erro");
    EXPECT_TRUE(op.Window().ModalRunning());  // the window goes on after the error
    op.Click("B_Sair");
  });
  f->ShowModal();
  EXPECT_EQ(handled, (std::vector<std::string>{"B_Erro: Falha ao gravar"}));

  // Without a handler the runtime's own error box shows it.
  app.OnException = nullptr;
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    op.Click("B_Erro");
    op.Click("B_Sair");
  });
  // The box adds the full stop; the text that was thrown has none.
  driver.ExpectMessage(MsgDlgType::Error, "Falha ao gravar.");
  f->ShowModal();
  driver.Finish();
}

TEST_F(SampleFormsTest, TimerFiresOnVirtualTime) {
  TF_SampleEdit* f = MakeEdit();
  f->E_Codigo->Text = "5";
  // Time comes from the fixture's clock, which moves as the script waits, so the test takes no
  // real seconds.
  const int64_t start = clock.NowMs();
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    // One millisecond short of the interval gives no tick, and the next one gives the first.
    // Another 2500 reach 3500 in all, which passes 2000 and 3000, so the label shows 3.
    op.Wait(999);
    EXPECT_EQ(f->ticks, 0);
    op.Wait(1);
    EXPECT_EQ(f->L_Ticks->Caption(), "1");
    op.Wait(2500);
    EXPECT_EQ(f->L_Ticks->Caption(), "3");
    op.Click("B_Sair");
  });
  f->ShowModal();
  // Only the waits moved the clock, 999 + 1 + 2500; the click took no time.
  EXPECT_EQ(clock.NowMs() - start, 3500);
  f->Timer1->Enabled = false;
  // Five more intervals pass with the timer off, and the count stays at 3.
  app.RunFor(5000);
  EXPECT_EQ(f->ticks, 3);
}

TEST_F(SampleFormsTest, SwitchingTheLanguageRecaptionsEveryOpenForm) {
  LanguageDispatcher dispatcher(&app);
  auto* base = Create<TF_SampleBase>(&app);
  auto* edit = MakeEdit();
  // Both windows listen to one dispatcher, so a single change of language has to reach each of
  // them.
  base->siLang->SetDispatcher(&dispatcher);
  edit->siLang->SetDispatcher(&dispatcher);
  base->Show();
  edit->E_Codigo->Text = "1";
  edit->Show();
  struct Row {
    int language;
    const char *sair, *hint, *grava, *caption, *ids0;
  };
  // The rows build on each other: language 7 follows English, so its fall back to the first
  // language is a visible change and not text left over from the start.
  const Row rows[] = {
      {2, "&Salir", "Cerrar la pantalla", "&Graba", "Registro de Cajas", "¿Desea salir?"},
      {3, "E&xit", "Close the window", "&Save", "Boxes", "Do you want to leave?"},
      {7, "&Sair", "Fechar a tela", "&Grava", "Cadastro de Caixas", "Deseja sair?"},  // unknown: the first
      {1, "&Sair", "Fechar a tela", "&Grava", "Cadastro de Caixas", "Deseja sair?"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.language);
    dispatcher.SetActiveLanguage(r.language);
    EXPECT_EQ(base->B_Sair->Caption(), r.sair);
    EXPECT_EQ(edit->B_Sair->Caption(), r.sair);
    EXPECT_EQ(edit->B_Sair->Hint(), r.hint);
    EXPECT_EQ(edit->B_Grava->Caption(), r.grava);
    EXPECT_EQ(edit->Caption(), r.caption);
    EXPECT_EQ(base->Caption(), "<Inserir um Título>");  // not in its table
    // The default "x" would come back if IDS_0 were not found.
    EXPECT_EQ(edit->siLang->GetTextOrDefault("IDS_0", "x"), r.ids0);
  }
  dispatcher.SetActiveLanguage(2);
  auto* late = MakeEdit();  // a window opened later starts in the language of the session
  // The name was taken, so the second window gets a suffix. Its caption is still translated below,
  // although the table's entry is for "F_SampleEdit".
  EXPECT_EQ(late->Name(), "F_SampleEdit_1");
  // Joining the dispatcher is enough to apply the active language; no further switch is made
  // before the captions are checked.
  late->siLang->SetDispatcher(&dispatcher);
  EXPECT_EQ(late->B_Sair->Caption(), "&Salir");
  EXPECT_EQ(late->Caption(), "Registro de Cajas");
  EXPECT_EQ(late->siLang->GetTextOrDefault("IDS_9", "padrão"), "padrão");
}

TEST_F(SampleFormsTest, TranscriptIsReadable) {
  TF_SampleEdit* f = MakeEdit();
  driver.OnForm("F_SampleEdit", [&](Operator& op) {
    // Enter on the empty code brings up the warning, which the transcript must list straight after
    // the key press that caused it.
    op.Press(VK_RETURN);
    op.Type("E_Codigo", "12");
    op.Press(VK_RETURN);
    op.PickRow("G_Itens", 1);
    op.Wait(1000);
    op.Click("B_Confirma");
  });
  driver.ExpectMessage(MsgDlgType::Warning, "Informe o código!");
  f->ShowModal();
  // The whole text is compared, so wording, indentation and order are all fixed here; a change to
  // the transcript's format means changing this string.
  EXPECT_EQ(driver.Transcript(),
            "show modal F_SampleEdit \"Cadastro de Caixas\" (TF_SampleEdit)\n"
            "  press Enter\n"
            "  message warning \"Informe o código!\" [OK] -> OK\n"
            "  type \"12\" into E_Codigo\n"
            "  press Enter\n"
            "  pick row 1 of G_Itens\n"
            "  wait 1000 ms\n"
            "  click B_Confirma\n"
            "end modal F_SampleEdit: OK\n");
}

// Two ways to go off script: a modal window nobody scripted, and a message nobody expected. Either
// must end the run with a DriverFailure instead of waiting for an answer.
TEST_F(SampleFormsTest, UnexpectedWindowsAndMessagesFailWithTheTranscript) {
  TF_SampleEdit* f = MakeEdit();
  try {
    f->ShowModal();
    FAIL() << "no script: the run must fail";
  } catch (const DriverFailure& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("unexpected modal form F_SampleEdit \"Cadastro de Caixas\" (TF_SampleEdit)"), std::string::npos)
        << what;
    EXPECT_NE(what.find("transcript so far:\nshow modal F_SampleEdit"), std::string::npos) << what;
  }
  // The failure left ShowModal as an exception, and the window must still have been hidden on the
  // way out.
  EXPECT_FALSE(f->Visible);
  // Finish fails as well after a failed run, so the failure does not depend on someone catching
  // the first exception.
  EXPECT_THROW(driver.Finish(), DriverFailure);

  // The first driver has already failed, so the second half uses a fresh one on the same
  // application.
  ScriptedDriver second(app);
  // Enter leaves the empty E_Codigo, whose exit handler shows the warning; no ExpectMessage was
  // queued for it.
  second.OnForm("F_SampleEdit", [](Operator& op) { op.Press(VK_RETURN); });
  try {
    f->ShowModal();
    FAIL() << "the warning was not expected";
  } catch (const DriverFailure& e) {
    const std::string what = e.what();
    // Only the beginning is compared, so text after the first line does not matter. The other
    // output of what is printed if the check fails.
    EXPECT_EQ(what.rfind("unexpected message warning \"Informe o código!\" [OK]\n", 0), 0u) << what;
  }
  // The exception came from a message box inside the modal run, and that run must be over too.
  EXPECT_FALSE(f->ModalRunning());
}

}  // namespace
}  // namespace ui
