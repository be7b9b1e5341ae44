/*
 * Drives real Qt windows with key presses, clicks and Qt events, then checks that the model and
 * the widgets agree. Tests with a modal run queue their actions through Steps first, because
 * ShowModal blocks; the actions then run in order from inside the modal loop, and the lines after
 * ShowModal see the outcome. An action that opens a box or an inner modal run stays on the stack
 * until that closes, so the answer has to come from the next action in the list. Tests without a
 * modal run call driver.ProcessEvents themselves before they look at widgets. Form, actions and
 * handlers of a test share the fixture's app, driver and clock.
 */
#include "platform/ui/qt/qt_driver.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/thread.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edits.h"
#include "platform/ui/menus.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/timer.h"

namespace ui::qt {
namespace {

using testing::Place;
using testing::QtUiTest;

// A small dialog: an edit, OK (default) and Cancel (cancel) at positions.
class TF_Dialogo : public Form {
 public:
  // The buttons end a modal run through their ModalResult, so a test that wants a click to do
  // something else sets it to mrNone first. Tests also add controls by coordinates: a button at x
  // 8, 75 wide, ends at 83 and stays clear of B_OK, which starts at 100.
  explicit TF_Dialogo(Component* owner) : Form(owner) {
    SetName("F_Dialogo");
    Caption = "Diálogo";
    Width = 300;
    Height = 140;
    BorderStyle = ui::BorderStyle::Dialog;
    L_Nome = New<Label>(this, "L_Nome", this);
    L_Nome->Caption = "&Nome";
    L_Nome->Left = 8;
    L_Nome->Top = 12;
    // Made before the buttons: tests expect the first focus here and B_OK as the next Tab stop.
    E_Nome = New<Edit>(this, "E_Nome", this);
    Place(E_Nome, 60, 8, 200, 21);
    // Gives the label's accelerator a target: Alt+N has to put the focus on the edit, since the
    // label itself takes no typing.
    L_Nome->SetFocusControl(E_Nome);
    B_OK = New<Button>(this, "B_OK", this);
    B_OK->Caption = "&OK";
    B_OK->Default = true;
    B_OK->ModalResult = mrOk;
    Place(B_OK, 100, 60, 75, 25);
    B_Cancelar = New<Button>(this, "B_Cancelar", this);
    B_Cancelar->Caption = "&Cancelar";
    B_Cancelar->Cancel = true;
    B_Cancelar->ModalResult = mrCancel;
    Place(B_Cancelar, 185, 60, 75, 25);
  }
  // Made with the form as owner, so the class frees none of them itself. A test that frees one
  // early must not use its pointer afterwards.
  Label* L_Nome;
  Edit* E_Nome;
  Button* B_OK;
  Button* B_Cancelar;
};

// Null when no modal widget is open and also when the open one is of another class, so a test can
// use it to check that a box has gone.
QMessageBox* Box() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Compares the whole text, ampersand included: "&No" finds the button that "No" would miss. A null
// box gives null, so the result of Box() can be passed straight in.
QAbstractButton* BoxButton(QMessageBox* box, const QString& text) {
  if (!box) return nullptr;
  for (QAbstractButton* b : box->buttons())
    if (b->text() == text) return b;
  return nullptr;
}

class QtDriverTest : public QtUiTest {};

// Each row ends a fresh dialog in a different way, and the expected value is what ShowModal must
// return. The table is built before any form exists, so the actions take the fixture and the form
// as arguments instead of capturing them.
TEST_F(QtDriverTest, ADialogEndsAsTheModelSays) {
  struct Row {
    const char* name;
    std::function<void(QtDriverTest&, TF_Dialogo&)> act;
    int expected;
  };
  const std::vector<Row> rows = {
      {"Enter clicks the default button", [](QtDriverTest& t, TF_Dialogo& f) { t.Press(f, Qt::Key_Return); }, mrOk},
      {"Esc clicks the cancel button", [](QtDriverTest& t, TF_Dialogo& f) { t.Press(f, Qt::Key_Escape); }, mrCancel},
      {"a click on a button", [](QtDriverTest& t, TF_Dialogo& f) { t.Click(*f.B_Cancelar); }, mrCancel},
      {"an accelerator clicks its button",
       [](QtDriverTest& t, TF_Dialogo& f) { t.Press(f, Qt::Key_O, Qt::AltModifier); }, mrOk},
      {"Space on the focused button",
       [](QtDriverTest& t, TF_Dialogo& f) {
         // The check follows with no pass of the event loop between, so the Qt focus must have
         // moved to B_OK by the time Press returns. Space then goes to that button.
         t.Press(f, Qt::Key_Tab);
         EXPECT_TRUE(t.QtFocusOn(*f.B_OK));
         t.Press(f, Qt::Key_Space);
       },
       mrOk},
      {"the close box asks the model", [](QtDriverTest& t, TF_Dialogo& f) { t.WindowOf(f)->close(); }, mrCancel},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* f = Create<TF_Dialogo>(&app);
    // Captures f and r by reference, which holds because the step runs inside the ShowModal call
    // of the same loop turn.
    Steps({[&] {
      EXPECT_TRUE(QtFocusOn(*f->E_Nome));
      r.act(*this, *f);
    }});
    EXPECT_EQ(f->ShowModal(), r.expected);
    // The window must be gone as soon as the modal run ends, while the form object still exists;
    // freeing the form comes after.
    EXPECT_EQ(WindowOf(*f), nullptr);
    f->Free();
    // Lets Qt work off what is still pending from this row's window before the next row builds its
    // own.
    driver.ProcessEvents();
  }
}

TEST_F(QtDriverTest, ARefusedCloseKeepsTheWindow) {
  auto* f = Create<TF_Dialogo>(&app);
  int asked = 0;
  // Refuses the first request and grants the second: asked becomes 1, and 1 > 1 is false; then it
  // becomes 2, and 2 > 1 is true.
  f->OnCloseQuery = [&](Component*, bool& can_close) { can_close = ++asked > 1; };
  Steps({
      [&] { Press(*f, Qt::Key_Escape); },
      [&] {
        // This step runs at all because the refused Esc left the modal run open. The second Esc is
        // the one that ends it with mrCancel.
        EXPECT_TRUE(f->ModalRunning());
        ASSERT_NE(WindowOf(*f), nullptr);
        EXPECT_TRUE(WindowOf(*f)->isVisible());
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(asked, 2);
  f->Free();
}

TEST_F(QtDriverTest, KeysGoThroughKeyPreviewShortCutsAndAcceleratorsOfTheModel) {
  auto* f = Create<TF_Dialogo>(&app);
  std::vector<std::string> log;
  f->KeyPreview = true;
  f->OnKeyDown = [&](Component*, uint16_t& key, ShiftState) {
    // Leaves other keys out of the log, so the Ctrl and Alt combinations pressed later add no
    // "form" entries.
    if (key < VK_F1 || key > VK_F12) return;
    log.push_back("form " + KeyName(key));
    // A zeroed key stops here, which is why the expected log has "form F2" without "edit F2",
    // while F3 appears for both.
    if (key == VK_F2) key = 0;  // the window keeps F2
  };
  f->E_Nome->OnKeyDown = [&](Component*, uint16_t& key, ShiftState) {
    if (key >= VK_F1 && key <= VK_F12) log.push_back("edit " + KeyName(key));
  };
  auto* menu = New<PopupMenu>(f, "PopupMenu1");
  auto* gravar = New<MenuItem>(f, "Gravar1");
  gravar->Caption = "&Gravar";
  gravar->ShortCut = MakeShortCut('G', ssCtrl);
  gravar->OnClick = [&](Component*) { log.push_back("menu gravar"); };
  menu->Add(gravar);
  // The menu is never opened in this test. Hanging it on the focused edit is what brings its
  // Ctrl+G within reach of the model's short-cut search.
  f->E_Nome->SetPopupMenu(menu);
  f->B_OK->OnClick = [&](Component*) { log.push_back("ok"); };
  Steps({[&] {
    Press(*f, Qt::Key_F2);
    Press(*f, Qt::Key_F3);
    Press(*f, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(f->E_Nome->Text(), "");  // the short-cut typed nothing
    // The edit already has the focus, so this checks that the accelerator leaves it there and
    // clicks nothing; the log must not grow.
    Press(*f, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(f->ActiveControl(), f->E_Nome);
    Press(*f, Qt::Key_O, Qt::AltModifier);  // once, by the model, not by Qt too
  }});
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(log, (std::vector<std::string>{"form F2", "form F3", "edit F3", "menu gravar", "ok"}));
  f->Free();
}

// Three confirmations are answered in turn by a click on No, by Esc and by Enter, which gives
// mrNo, mrNo, mrYes. A fourth box comes from an exception thrown in a handler.
TEST_F(QtDriverTest, MessageBoxesAnswerWithTheButtonChosen) {
  auto* f = Create<TF_Dialogo>(&app);
  app.Title = "Morvo";
  std::vector<int> answers;
  // Without this a click would also end the modal run with mrOk, and the later steps would have no
  // dialog to work on.
  f->B_OK->ModalResult = mrNone;
  f->B_OK->OnClick = [&](Component*) {
    answers.push_back(MessageDlg("Deseja gravar?", MsgDlgType::Confirmation, mbYesNo));
  };
  f->B_Cancelar->ModalResult = mrNone;
  f->B_Cancelar->OnClick = [](Component*) { throw rtl::Exception("Falha ao gravar"); };
  Steps({
      [&] { Click(*f->B_OK); },
      [&] {
        QMessageBox* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Deseja gravar?");
        EXPECT_EQ(box->windowTitle(), "Morvo");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        EXPECT_EQ(box->buttons().size(), 2);
        Click(BoxButton(box, "&No"));
      },
      [&] {
        // The box has closed and MessageDlg has returned inside the handler, so the answer is
        // recorded before this step starts.
        EXPECT_EQ(answers, std::vector<int>{mrNo});
        Click(*f->B_OK);
      },
      [&] { QTest::keyClick(Box(), Qt::Key_Escape); },  // no Cancel: Esc answers No
      [&] { Click(*f->B_OK); },
      [&] { QTest::keyClick(Box(), Qt::Key_Return); },  // the first button is the default
      [&] {
        EXPECT_EQ(answers, (std::vector<int>{mrNo, mrNo, mrYes}));
        Click(*f->B_Cancelar);
      },
      [&] {
        // An exception of a handler shows in an error box.
        QMessageBox* box = Box();
        ASSERT_NE(box, nullptr);
        // The box shows the message with a full stop at the end, though the thrown text has none.
        EXPECT_EQ(box->text(), "Falha ao gravar.");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        QTest::keyClick(box, Qt::Key_Return);
      },
      [&] {
        EXPECT_EQ(Box(), nullptr);
        // Esc works by clicking the cancel button. With the throwing handler still in place it
        // would raise the error box again instead of ending the run.
        f->B_Cancelar->OnClick = nullptr;
        f->B_Cancelar->ModalResult = mrCancel;
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  f->Free();
}

// The box has no window of its own behind it: once it goes, the form's
// window must be the active one again, its focus on the model's control,
// or the caret is lost and keys reach no widget.
TEST_F(QtDriverTest, AfterAMessageBoxTheWindowAndItsFieldHaveTheFocusAgain) {
  auto* f = Create<TF_Dialogo>(&app);
  f->B_OK->ModalResult = mrNone;
  // The click has moved the focus to B_OK, so the handler asks for the edit once the box has
  // closed. Window activation and focus must both be right by the next step.
  f->B_OK->OnClick = [f](Component*) {
    MessageDlg("Informe o nome.", MsgDlgType::Information, mbOK);
    f->E_Nome->SetFocus();
  };
  Steps({
      [&] {
        Type(*f, "x");
        Click(*f->B_OK);
      },
      [&] {
        ASSERT_NE(Box(), nullptr);
        Click(BoxButton(Box(), "OK"));
      },
      [&] {
        EXPECT_EQ(Box(), nullptr);
        EXPECT_TRUE(WindowOf(*f)->isActiveWindow());
        // The model's active control and Qt's focus widget are checked apart, since one can be
        // right while the other is not.
        EXPECT_EQ(f->ActiveControl(), f->E_Nome);
        EXPECT_TRUE(QtFocusOn(*f->E_Nome));
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  f->Free();
}

TEST_F(QtDriverTest, AModalRunInsideAnotherEndsOnItsOwn) {
  auto* outer = Create<TF_Dialogo>(&app);
  auto* inner = Create<TF_Dialogo>(&app);
  // Starts at -1, a value that no button here returns, so the later check shows that the inner
  // ShowModal really came back.
  int inner_result = -1;
  outer->B_OK->ModalResult = mrNone;
  outer->B_OK->OnClick = [&](Component*) { inner_result = inner->ShowModal(); };
  Steps({
      [&] { Click(*outer->B_OK); },
      [&] {
        EXPECT_TRUE(inner->ModalRunning());
        EXPECT_EQ(app.ModalForm(), inner);
        // The window behind takes no input while the inner one runs.
        Press(*outer, Qt::Key_Escape);
        EXPECT_TRUE(outer->ModalRunning());
        Type(*inner, "x");
        EXPECT_EQ(inner->E_Nome->Text(), "x");
        // Ends the inner run alone: its ShowModal returns mrOk into the outer button's handler,
        // and the outer run goes on with the focus back on the button that was clicked.
        Press(*inner, Qt::Key_Return);
      },
      [&] {
        EXPECT_EQ(inner_result, mrOk);
        EXPECT_TRUE(outer->ModalRunning());
        EXPECT_TRUE(QtFocusOn(*outer->B_OK));
        Press(*outer, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(outer->ShowModal(), mrCancel);
  inner->Free();
  outer->Free();
}

// Runs a function on the user-interface thread at the request of another thread: Execute does
// nothing but hand fn_ to Synchronize. The call needs a running event loop to be carried out.
class Worker : public rtl::Thread {
 public:
  explicit Worker(std::function<void()> fn) : fn_(std::move(fn)) {}
  // Waits here, not in the base class, because fn_ is destroyed before the base destructor runs
  // and Execute may still be using it. The thread must be able to finish, so the test waits for
  // synced before it leaves the modal run.
  ~Worker() override { WaitFor(); }

 protected:
  void Execute() override { Synchronize(fn_); }

 private:
  std::function<void()> fn_;
};

TEST_F(QtDriverTest, TheApplicationsLoopRunsOnQts) {
  auto* f = Create<TF_Dialogo>(&app);
  auto* timer = New<Timer>(f, "Timer1");
  timer->Interval = 500;
  int ticks = 0;
  timer->OnTimer = [&](Component*) { f->L_Nome->Caption = "tick " + std::to_string(++ticks); };
  bool posted = false;
  std::atomic<bool> synced{false};
  Worker worker([&] {
    f->L_Nome->Caption = "sincronizado";
    synced = true;
  });
  // Reads the text from the widget rather than from the model, and looks the widget up anew at
  // each call.
  auto label = [&] { return static_cast<QLabel*>(WidgetOf(*f->L_Nome))->text(); };
  Steps({
      [&] {
        app.Post([&] {
          posted = true;
          f->E_Nome->Text = "postado";
        });
      },
      Until([&] { return posted; }),
      [&] {
        EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(*f->E_Nome))->text(), "postado");
        // Time is the fixture's clock, moved by hand. At 499 of the 500 interval no tick may come;
        // the one added in the next step reaches 500 and must bring exactly one.
        clock.Advance(499);
      },
      [&] {
        EXPECT_EQ(ticks, 0);
        clock.Advance(1);
      },
      Until([&] { return ticks == 1; }),
      [&] {
        EXPECT_EQ(label(), "tick 1");
        // Keeps the count at 1 and stops a later tick from overwriting the caption that the worker
        // is about to set.
        timer->Enabled = false;
        worker.Start();
      },
      Until([&] { return synced.load(); }),
      [&] {
        EXPECT_EQ(label(), "sincronizado");
        Press(*f, Qt::Key_Escape);
      },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(ticks, 1);
  f->Free();
}

TEST_F(QtDriverTest, WidgetsFollowTheModelsProperties) {
  auto* f = Create<TF_Dialogo>(&app);
  auto* ativo = New<CheckBox>(f, "CK_Ativo", f);
  ativo->Caption = "&Ativo";
  Place(ativo, 8, 90, 100, 17);
  auto* numero = New<NumEdit>(f, "NumEdit1", f);
  Place(numero, 230, 90, 60, 21);
  auto* memo = New<Memo>(f, "Memo1", f);
  Place(memo, 120, 90, 100, 40);
  auto* painel = New<Panel>(f, "Panel1", f);
  painel->Align = ui::Align::Bottom;
  painel->Height = 20;
  // Shown without a modal run, so no loop is running and the test has to call ProcessEvents itself
  // after each change.
  f->Show();
  driver.ProcessEvents();
  // These casts fix which Qt class stands for each control. The assertion below notices a missing
  // widget but not one of another class, so a change of widget class must be followed here.
  auto* edit = static_cast<QLineEdit*>(WidgetOf(*f->E_Nome));
  auto* label = static_cast<QLabel*>(WidgetOf(*f->L_Nome));
  auto* ok = static_cast<QPushButton*>(WidgetOf(*f->B_OK));
  auto* check = static_cast<QCheckBox*>(WidgetOf(*ativo));
  ASSERT_TRUE(edit && label && ok && check);
  struct Row {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shown;
  };
  // All rows work on the same form and their changes stay, so order matters: the password row
  // expects "***" because the row before it set the text to "abc". Rows with an empty change check
  // a state set up earlier.
  const std::vector<Row> rows = {
      {"a label's caption, its accelerator underlined", [&] { f->L_Nome->Caption = "&Valor total"; },
       [&] { return label->text() == "<u>V</u>alor total"; }},
      {"a button's caption", [&] { f->B_OK->Caption = "&Gravar"; }, [&] { return ok->text() == "&Gravar"; }},
      {"the window's caption", [&] { f->Caption = "Clientes"; }, [&] { return WindowOf(*f)->windowTitle() == "Clientes"; }},
      {"text set by code", [&] { f->E_Nome->Text = "abc"; }, [&] { return edit->text() == "abc"; }},
      {"a password", [&] { f->E_Nome->PasswordChar = '*'; }, [&] { return edit->text() == "***"; }},
      {"read-only", [&] { f->E_Nome->ReadOnly = true; }, [&] { return edit->isReadOnly(); }},
      {"disabled", [&] { f->E_Nome->Enabled = false; }, [&] { return !edit->isEnabled(); }},
      {"enabled again", [&] { f->E_Nome->Enabled = true; }, [&] { return edit->isEnabled(); }},
      {"hidden", [&] { f->B_Cancelar->Visible = false; }, [&] { return WidgetOf(*f->B_Cancelar)->isHidden(); }},
      {"a font", [&] {
         // Two properties change before a single pass of the loop, and the widget must show both.
         f->E_Nome->Font.Style = FontStyle::Bold;
         f->E_Nome->Font.Size = 12;
       },
       [&] { return edit->font().bold() && edit->font().pointSize() == 12; }},
      {"a colour", [&] { f->E_Nome->Color = colors::Yellow; },
       [&] { return edit->palette().color(QPalette::Base) == QColor(255, 255, 0); }},
      {"a font colour", [&] { f->L_Nome->Font.Color = colors::Red; },
       [&] { return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }},
      {"a position and size", [&] { Place(f->B_OK, 20, 64, 90, 30); },
       [&] { return ok->geometry() == QRect(20, 64, 90, 30); }},
      {"a hint, with hints on", [&] {
         f->E_Nome->Hint = "Nome completo";
         f->ShowHint = true;
       },
       [&] { return edit->toolTip() == "Nome completo"; }},
      {"checked by code", [&] { ativo->Checked = true; }, [&] { return check->isChecked(); }},
      {"a number on the right", [&] {},
       [&] { return static_cast<QLineEdit*>(WidgetOf(*numero))->alignment() & Qt::AlignRight; }},
      {"a number centred", [&] { numero->Alignment = Alignment::Center; },
       [&] { return static_cast<QLineEdit*>(WidgetOf(*numero))->alignment() & Qt::AlignHCenter; }},
      {"a memo without a border", [&] { memo->BorderStyle = BorderStyle::None; },
       [&] { return static_cast<QFrame*>(WidgetOf(*memo))->frameShape() == QFrame::NoFrame; }},
      {"an aligned panel takes the bottom", [&] {},
       [&] {
         // Measured against the window's real size: in a window 110 high the panel must start at y
         // 90 and span the full width.
         QWidget* w = WidgetOf(*painel);
         QWidget* window = WindowOf(*f);
         return w->geometry() == QRect(0, window->height() - 20, window->width(), 20);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    r.change();
    driver.ProcessEvents();
    EXPECT_TRUE(r.shown());
  }

  // The screen's cursor.
  app.Cursor = ui::Cursor::HourGlass;
  // Checked with no ProcessEvents in between: the screen cursor must follow at once, unlike the
  // control properties above.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  app.Cursor = ui::Cursor::Default;
  // The default cursor must remove the override altogether; an arrow left as override would hide
  // the cursors of the single widgets.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Controls made while the window shows appear; freed ones go.
  auto* novo = New<Button>(f, "B_Novo", f);
  novo->Caption = "Novo";
  Place(novo, 8, 60, 75, 25);
  driver.ProcessEvents();
  ASSERT_NE(WidgetOf(*novo), nullptr);
  EXPECT_TRUE(WidgetOf(*novo)->isVisible());
  EXPECT_EQ(WidgetOf(*novo)->parentWidget(), WindowOf(*f));
  // Once the control is freed it can no longer be used to ask for its widget. QPointer turns null
  // when the widget is destroyed, so it can still tell.
  QPointer<QWidget> gone = WidgetOf(*f->B_Cancelar);
  f->B_Cancelar->Free();
  driver.ProcessEvents();
  EXPECT_TRUE(gone.isNull());
  f->Close();
  EXPECT_EQ(WindowOf(*f), nullptr);
  f->Free();
}

TEST_F(QtDriverTest, APopUpMenuOpensOverItsControl) {
  auto* f = Create<TF_Dialogo>(&app);
  std::vector<std::string> log;
  auto* menu = New<PopupMenu>(f, "PopupMenu1");
  menu->OnPopup = [&](Component*) { log.push_back("popup"); };
  auto item = [&](const char* name, const char* caption) {
    auto* m = New<MenuItem>(f, name);
    m->Caption = caption;
    // Captures m by value because it is a local of the helper and is gone when the handler runs;
    // log outlives the modal run and is taken by reference.
    m->OnClick = [&log, m](Component*) { log.push_back("click " + m->Name()); };
    return m;
  };
  MenuItem* copiar = item("Copiar1", "&Copiar");
  copiar->ShortCut = MakeShortCut('C', ssCtrl);
  // A caption of a single dash makes a separator, checked below as the second action.
  MenuItem* linha = item("N1", "-");
  MenuItem* colar = item("Colar1", "C&olar");
  colar->Enabled = false;
  MenuItem* oculto = item("Oculto1", "Oculto");
  oculto->Visible = false;
  for (MenuItem* m : {copiar, linha, colar, oculto}) menu->Add(m);
  f->E_Nome->SetPopupMenu(menu);
  Steps({
      [&] {
        QWidget* w = WidgetOf(*f->E_Nome);
        // Carries the same point twice, in the widget's own coordinates and on the screen. The
        // event is sent directly, as a right click would cause it, and the next step works on the
        // menu it opens.
        QContextMenuEvent e(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &e);
      },
      [&] {
        auto* qmenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(qmenu, nullptr);
        const QList<QAction*> actions = qmenu->actions();
        // Four items were added, but the invisible one gets no action, so the indices below are
        // Copiar, the separator and Colar.
        ASSERT_EQ(actions.size(), 3);
        // Qt shows what follows the tab in the short-cut column of the menu; the text comes from
        // the item's ShortCut, not from its caption.
        EXPECT_EQ(actions[0]->text(), "&Copiar\tCtrl+C");
        EXPECT_TRUE(actions[1]->isSeparator());
        EXPECT_FALSE(actions[2]->isEnabled());
        QTest::mouseClick(qmenu, Qt::LeftButton, Qt::NoModifier, qmenu->actionGeometry(actions[0]).center());
      },
      [&] { Press(*f, Qt::Key_Escape); },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_EQ(log, (std::vector<std::string>{"popup", "click Copiar1"}));
  f->Free();
}

TEST_F(QtDriverTest, InputAndFileDialogsAreQtDialogs) {
  auto* f = Create<TF_Dialogo>(&app);
  std::string senha = "velha";
  bool typed = false;
  auto* salvar = New<SaveDialog>(f, "SaveDialog1");
  salvar->DefaultExt = "xls";
  salvar->Filter = "Planilhas|*.xls|Todos|*.*";
  salvar->InitialDir = testing::ShotDir();
  bool saved = false;
  f->B_OK->ModalResult = mrNone;
  f->B_OK->OnClick = [&](Component*) { typed = InputQuery("Senha", "Informe a senha:", senha); };
  auto* b_salvar = New<Button>(f, "B_Salvar", f);
  Place(b_salvar, 8, 60, 75, 25);
  b_salvar->OnClick = [&](Component*) { saved = salvar->Execute(); };
  Steps({
      [&] { Click(*f->B_OK); },
      [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->labelText(), "Informe a senha:");
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Makes the typed text replace the initial "velha" instead of joining it.
        edit->selectAll();
        QTest::keyClicks(edit, "segredo");
        QTest::keyClick(edit, Qt::Key_Return);
      },
      [&] {
        EXPECT_TRUE(typed);
        EXPECT_EQ(senha, "segredo");
        Click(*b_salvar);
      },
      [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The model's filter is one string of alternating names and patterns; its four parts must
        // become two Qt filters.
        EXPECT_EQ(d->nameFilters(), (QStringList{"Planilhas (*.xls)", "Todos (*.*)"}));
        // This is the object name of the name field in Qt's own file dialog. A native system
        // dialog has no such child, so the test depends on the Qt one being used.
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "relatorio");
        QTest::keyClick(name, Qt::Key_Return);
      },
      [&] { Press(*f, Qt::Key_Escape); },
  });
  EXPECT_EQ(f->ShowModal(), mrCancel);
  EXPECT_TRUE(saved);
  // The name was typed without an extension: DefaultExt, written without a dot, turns "relatorio"
  // into "relatorio.xls", and InitialDir supplies the folder.
  EXPECT_EQ(salvar->FileName(), testing::ShotDir() + "/relatorio.xls");
  f->Free();
}

TEST_F(QtDriverTest, AnAbortEndsTheModalRunWithADriverFailure) {
  auto* f = Create<TF_Dialogo>(&app);
  // The abort is called from inside the modal loop, yet the failure must surface from ShowModal,
  // with the given text unchanged.
  Steps({[&] { driver.Abort("the operator left"); }});
  try {
    f->ShowModal();
    ADD_FAILURE() << "ShowModal returned";
  } catch (const DriverFailure& e) {
    EXPECT_STREQ(e.what(), "the operator left");
  }
  // The form must be hidden and its window gone by the time the failure reaches the caller, just
  // as after a normal end.
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(WindowOf(*f), nullptr);
  f->Free();
}

TEST_F(QtDriverTest, AWindowAPersonBringsToTheFrontBecomesTheActiveForm) {
  auto* a = Create<TF_Dialogo>(&app);
  auto* b = Create<TF_Dialogo>(&app);
  std::vector<std::string> log;
  for (Form* f : {a, b}) {
    f->BorderStyle = ui::BorderStyle::Sizeable;
    f->OnActivate = [&log](Component* s) { log.push_back("activate " + s->Name()); };
  }
  a->Show();
  b->Show();
  // The window system activates windows in its own time, so this passes through the loop until it
  // has happened. The limit of 100 passes turns a missing activation into a failed check instead
  // of an endless wait.
  for (int i = 0; i < 100 && !WindowOf(*b)->isActiveWindow(); ++i) driver.ProcessEvents();
  EXPECT_EQ(app.ActiveForm(), b);
  // Drops the activations caused by showing the two forms, so the log below holds just the one
  // that follows from activateWindow.
  log.clear();
  WindowOf(*a)->activateWindow();
  for (int i = 0; i < 100 && !WindowOf(*a)->isActiveWindow(); ++i) driver.ProcessEvents();
  // One more pass after Qt reports the window active, before the model's active form is checked.
  driver.ProcessEvents();
  EXPECT_EQ(app.ActiveForm(), a);
  EXPECT_EQ(log, std::vector<std::string>{"activate " + a->Name()});
  EXPECT_TRUE(QtFocusOn(*a->E_Nome));
  a->Free();
  b->Free();
}

TEST_F(QtDriverTest, AnAbortClosesTheBoxesOpenAndTheirHandlerNeverSeesAnAnswer) {
  auto* f = Create<TF_Dialogo>(&app);
  bool answered = false;
  f->B_OK->ModalResult = mrNone;
  f->B_OK->OnClick = [&](Component*) {
    MessageDlg("Deseja gravar?", MsgDlgType::Confirmation, mbYesNo);
    // Reached only if MessageDlg returns. The abort has to unwind through this handler, so the
    // flag must stay false.
    answered = true;
  };
  Steps({
      [&] { Click(*f->B_OK); },
      [&] {
        ASSERT_NE(Box(), nullptr);
        driver.Abort("the operator left");
      },
  });
  EXPECT_THROW(f->ShowModal(), DriverFailure);
  EXPECT_FALSE(answered);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  f->Free();
}

TEST_F(QtDriverTest, TheDriverPutsBackTheOneItReplaced) {
  Driver& mine = app.Driver();
  EXPECT_EQ(&mine, &driver);
  {
    // Shares the application with the fixture's driver. The block ends its life before that of the
    // driver it replaced, so what it puts back still exists.
    QtDriver inner(app);
    EXPECT_EQ(&app.Driver(), &inner);
  }
  EXPECT_EQ(&app.Driver(), &driver);
}

}  // namespace
}  // namespace ui::qt
