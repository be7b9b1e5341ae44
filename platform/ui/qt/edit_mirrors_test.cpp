// Spin edits and date edits on screen: their arrows and calendar reach the
// model as operator input, so focus rules, limits, read-only and the data
// link decide as they do for keys.
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/data/data_source.h"
#include "platform/data/mem_dataset.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/qt/qt_test_support.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

using testing::Place;
using testing::QtUiTest;

class TF_Abate : public Form {
 public:
  TF_Abate(Component* owner, data::DataSource* source) : Form(owner) {
    SetName("F_Abate");
    Caption = "Abate";
    Width = 340;
    Height = 230;
    // The enum is qualified because inside a Form the bare name BorderStyle means the member being
    // assigned.
    BorderStyle = ui::BorderStyle::Dialog;
    E_Placa = Field<Edit>("E_Placa", "&Placa", 8);
    SE_Gancheira = Field<SpinEdit>("SE_Gancheira", "&Gancheira", 38);
    // The range 1 to 9 is what the table of arrow clicks below is worked out for.
    SE_Gancheira->MinValue = 1;
    SE_Gancheira->MaxValue = 9;
    SE_Lote = Field<SpinEdit>("SE_Lote", "&Lote", 68);
    SE_Lote->ReadOnly = true;
    DE_Abate = Field<DateEdit>("DE_Abate", "&Abate", 98);
    DBDE_Validade = Field<DBDateEdit>("DBDE_Validade", "&Validade", 128);
    DBDE_Validade->SetDataSource(source);
    DBDE_Validade->SetDataField("VALIDADE");
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    B_Fechar->Cancel = true;
    B_Fechar->ModalResult = mrCancel;
    Place(B_Fechar, 235, 165, 75, 25);
  }
  Edit* E_Placa;
  SpinEdit* SE_Gancheira;
  SpinEdit* SE_Lote;
  DateEdit* DE_Abate;
  DBDateEdit* DBDE_Validade;
  Button* B_Fechar;

 private:
  // Creates one captioned row: a label, the field to its right and the link by which the label's
  // accelerator focuses the field. The label sits 4 pixels lower to line up with the text.
  template <class T>
  T* Field(const std::string& name, const char* caption, int top) {
    // The label takes the part of the name after the first underscore, so "SE_Gancheira" gets
    // "L_Gancheira". Without an underscore, npos + 1 wraps to 0 and the whole name is used. Two
    // fields sharing a suffix would get the same label name.
    auto* label = New<Label>(this, "L_" + name.substr(name.find('_') + 1), this);
    label->Caption = caption;
    Place(label, 12, top + 4, 70, 13);
    T* field = New<T>(this, name, this);
    Place(field, 90, top, 120, 21);
    label->SetFocusControl(field);
    return field;
  }
};

// The period and plate of a load, typed through masks.
class TF_Carga : public Form {
 public:
  TF_Carga(Component* owner, data::DataSource* source) : Form(owner) {
    SetName("F_Carga");
    Caption = "Carga";
    Width = 260;
    Height = 120;
    ME_Inicio = New<MaskEdit>(this, "ME_Inicio", this);
    // The mask has three parts: the pattern, whether the literals are kept in the text, and the
    // character shown for a blank. Here the bars are kept and blanks are spaces, so the empty edit
    // reads "  /  /    ".
    ME_Inicio->EditMask = "!99/99/9999;1; ";
    Place(ME_Inicio, 12, 12, 90, 21);
    DBE_Placa = New<DBEdit>(this, "DBE_Placa", this);
    DBE_Placa->SetDataSource(source);
    DBE_Placa->SetDataField("PLACA");
    Place(DBE_Placa, 12, 42, 90, 21);
    B_Fechar = New<Button>(this, "B_Fechar", this);
    B_Fechar->Caption = "&Fechar";
    B_Fechar->ModalResult = mrCancel;
    Place(B_Fechar, 160, 60, 75, 25);
  }
  MaskEdit* ME_Inicio;
  DBEdit* DBE_Placa;
  Button* B_Fechar;
};

class EditMirrorsTest : public QtUiTest {
 public:
  // Leaves one posted record with a date and no plate, which the data-aware controls show. The
  // form is created but not shown; each test sets it up first and then opens it.
  EditMirrorsTest() {
    lotes.AddField("VALIDADE", data::FieldType::Date);
    lotes.AddField("PLACA", data::FieldType::String, 8);
    lotes.CreateDataSet();
    lotes.Append();
    lotes.FieldByName("VALIDADE").SetValue(rtl::Variant(rtl::EncodeDate(2024, 4, 10)));
    lotes.Post();
    form = Create<TF_Abate>(&app, &source);
  }
  ~EditMirrorsTest() override {
    for (Form* f : std::vector<Form*>(app.Forms())) f->Free();
  }

  // Finds an arrow or drop-down button by its Qt object name inside the control's widget. It is
  // null when the control has no widget or no such button.
  QToolButton* Button(const Control& c, const char* name) {
    QWidget* w = WidgetOf(c);
    return w ? w->findChild<QToolButton*>(name) : nullptr;
  }
  QLineEdit* LineEdit(const Control& c) { return qobject_cast<QLineEdit*>(WidgetOf(c)); }
  // The calendar open on screen; null when none.
  static QCalendarWidget* Calendar() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
  }
  // A click on a day of the month the calendar shows.
  void ClickDay(int day) {
    // A failed ASSERT leaves only this helper, not the step that called it. A day outside 8 to 22
    // is never clicked and ends in the failure at the bottom, since its number may appear twice in
    // the grid of days.
    ASSERT_NE(Calendar(), nullptr);
    auto* view = Calendar()->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    for (int row = 0; row < m->rowCount(); ++row)
      for (int col = 0; col < m->columnCount(); ++col) {
        const QModelIndex i = m->index(row, col);
        // Days 8..22 are in the shown month only.
        if (i.data().toString() == QString::number(day) && day >= 8 && day <= 22) {
          Click(view->viewport(), view->visualRect(i).center());
          return;
        }
      }
    ADD_FAILURE() << "no day " << day;
  }
  // A key to the open calendar, where Qt sends it.
  static void CalendarKey(Qt::Key key) {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // Keys go to the child that has the focus within the popup, or to the popup itself when no
    // child has it.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
  }

  data::MemDataSet lotes;
  data::DataSource source{&lotes};
  TF_Abate* form = nullptr;
};

TEST_F(EditMirrorsTest, ArrowsStepTheSpinEditWithinItsLimits) {
  struct Row {
    const char* name;
    const char* arrow;
    int start, increment, clicks;
    bool read_only, enabled;
    int expected, changes;
    bool focused;  // the spin edit ends with the focus
  };
  // `changes` counts real changes, not clicks. From 7 up to a maximum of 9, four clicks give 8, 9,
  // 9, 9 and so two changes. From 2 down by 3, the result is held at 1 instead of -1, which is one
  // change.
  const std::vector<Row> rows = {
      {"up", "SpinUp", 3, 1, 1, false, true, 4, 1, true},
      {"down by the increment", "SpinDown", 7, 2, 2, false, true, 3, 2, true},
      {"up stops at the maximum", "SpinUp", 7, 1, 4, false, true, 9, 2, true},
      {"down stops at the minimum", "SpinDown", 2, 3, 1, false, true, 1, 1, true},
      {"read-only: focus, no step", "SpinUp", 3, 1, 1, true, true, 3, 0, true},
      {"disabled: nothing", "SpinUp", 3, 1, 1, false, false, 3, 0, false},
  };
  int changes = 0;
  form->SE_Gancheira->OnChange = [&](Component*) { ++changes; };
  Steps({[&] {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      SpinEdit* s = form->SE_Gancheira;
      // Undoes what the previous row left, so that the start value goes into an editable, enabled
      // control; the row's own state is applied afterwards.
      s->ReadOnly = false;
      s->Enabled = true;
      s->Increment = r.increment;
      s->SetValue(r.start);
      s->ReadOnly = r.read_only;
      s->Enabled = r.enabled;
      // Focus starts elsewhere, so that the `focused` column measures what the clicks do.
      form->E_Placa->SetFocus();
      driver.Refresh();
      // Setting the start value may have called OnChange, so the count starts only now.
      changes = 0;
      for (int i = 0; i < r.clicks; ++i) Click(Button(*s, r.arrow));
      EXPECT_EQ(s->Value(), r.expected);
      EXPECT_EQ(LineEdit(*s)->text().toStdString(), std::to_string(r.expected));
      EXPECT_EQ(changes, r.changes);
      EXPECT_EQ(form->ActiveControl() == s, r.focused);
      EXPECT_EQ(QtFocusOn(*s), r.focused);
    }
    Click(*form->B_Fechar);
  }});
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

// The arrow's repeat runs on a timer of the widget; its ticks come here
// one by one instead of in real time.
TEST_F(EditMirrorsTest, AHeldArrowRepeatsAfterAPauseUntilLetGo) {
  SpinEdit* s = form->SE_Gancheira;
  // The form's limit of 9 would stop the repeat at once; 99 leaves room for the steps counted
  // below.
  s->MaxValue = 99;
  s->SetValue(10);
  Steps({[&] {
    QToolButton* up = Button(*s, "SpinUp");
    ASSERT_NE(up, nullptr);
    auto* timer = WidgetOf(*s)->findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    // Sends the timer its own timeout event n times. The id is read anew at each tick, because a
    // restarted timer may have another one.
    auto tick = [&](int n) {
      for (int i = 0; i < n; ++i) {
        QTimerEvent e(timer->timerId());
        QCoreApplication::sendEvent(timer, &e);
      }
    };
    QWindow* window = WindowOf(*form)->windowHandle();
    const QPoint at = up->mapTo(WindowOf(*form), up->rect().center());
    QCursor::setPos(up->mapToGlobal(up->rect().center()));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);  // through the window: Qt knows it is held
    EXPECT_EQ(s->Value(), 11);
    EXPECT_TRUE(s->Focused());
    EXPECT_TRUE(up->isDown());
    ASSERT_TRUE(timer->isActive());
    // The press itself stepped from 10 to 11. Seven ticks then pass without effect and the eighth
    // steps; after that it takes two ticks a step, so four more ticks bring 12 to 14.
    tick(7);
    EXPECT_EQ(s->Value(), 11);  // the pause
    tick(1);
    EXPECT_EQ(s->Value(), 12);
    tick(4);
    EXPECT_EQ(s->Value(), 14);
    QCursor::setPos(WindowOf(*form)->mapToGlobal(QPoint(5, 5)));  // off the arrow: it waits
    tick(4);
    EXPECT_EQ(s->Value(), 14);
    EXPECT_FALSE(up->isDown());
    QCursor::setPos(up->mapToGlobal(up->rect().center()));
    // Back on the arrow with the button still held, the repeat goes on without a new pause: two
    // ticks, one step.
    tick(2);
    EXPECT_EQ(s->Value(), 15);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    // The timer may stop on the release itself or at its next tick. Either is accepted, as long as
    // the value doesn't move.
    if (timer->isActive()) tick(1);
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(up->isDown());
    EXPECT_EQ(s->Value(), 15);
    Click(*form->B_Fechar);
  }});
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, AnAbortingExitKeepsTheFocusAndNothingSteps) {
  form->SE_Gancheira->SetValue(5);
  form->DE_Abate->Text = "01/03/2024";
  // The abort stops the focus from leaving E_Placa. Arrow and calendar button both need the focus
  // first, so neither may go on to step or open.
  form->E_Placa->OnExit = [](Component*) { rtl::Abort(); };
  Steps({
      [&] {
        EXPECT_TRUE(QtFocusOn(*form->E_Placa));
        Click(Button(*form->SE_Gancheira, "SpinUp"));
        Click(Button(*form->DE_Abate, "DropDown"));
        EXPECT_EQ(Calendar(), nullptr);
        EXPECT_EQ(form->ActiveControl(), form->E_Placa);
        EXPECT_TRUE(QtFocusOn(*form->E_Placa));
        EXPECT_EQ(form->SE_Gancheira->Value(), 5);
        EXPECT_EQ(form->DE_Abate->Text(), "01/03/2024");
        // The handler has to go before the form is closed, since a click on B_Fechar also takes
        // the focus away from E_Placa.
        form->E_Placa->OnExit = nullptr;
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, TheCalendarPutsThePickedDayAsTypingWould) {
  std::vector<std::string> changes;
  form->DE_Abate->OnChange = [&](Component*) { changes.push_back(form->DE_Abate->Text()); };
  // Picking a day, Escape and Return each end their step, and what they did is checked in the next
  // one.
  Steps({
      [&] {
        Click(Button(*form->DE_Abate, "DropDown"));
        ASSERT_NE(Calendar(), nullptr);
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2024, 3, 1));  // empty: today
        EXPECT_EQ(form->ActiveControl(), form->DE_Abate);
      },
      [&] { ClickDay(15); },
      [&] {
        EXPECT_EQ(Calendar(), nullptr);
        EXPECT_EQ(form->DE_Abate->Text(), "15/03/2024");
        EXPECT_TRUE(form->DE_Abate->Modified);
        EXPECT_EQ(LineEdit(*form->DE_Abate)->text(), "15/03/2024");
        EXPECT_EQ(changes, std::vector<std::string>{"15/03/2024"});
        Click(Button(*form->DE_Abate, "DropDown"));
        ASSERT_NE(Calendar(), nullptr);
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2024, 3, 15));
      },
      [&] {
        // Right moves the calendar to the 16th, and Escape throws that away: text and change count
        // stay as they were.
        CalendarKey(Qt::Key_Right);
        CalendarKey(Qt::Key_Escape);
      },
      [&] {
        EXPECT_EQ(Calendar(), nullptr);
        EXPECT_EQ(form->DE_Abate->Text(), "15/03/2024");
        EXPECT_EQ(changes.size(), 1u);
        EXPECT_TRUE(QtFocusOn(*form->DE_Abate));
        Click(Button(*form->DE_Abate, "DropDown"));
      },
      [&] {
        // The calendar opens again on the 15th, the edit's own date, so one Right and Return give
        // the 16th. Had the cancelled move been kept, this would end on the 17th.
        CalendarKey(Qt::Key_Right);
        CalendarKey(Qt::Key_Return);
      },
      [&] {
        EXPECT_EQ(Calendar(), nullptr);
        EXPECT_EQ(form->DE_Abate->Text(), "16/03/2024");
        EXPECT_EQ(changes, (std::vector<std::string>{"15/03/2024", "16/03/2024"}));
        // Typing goes on from the picked text, all of it selected.
        Type(*form, "2/4/2024");
        EXPECT_EQ(form->DE_Abate->Text(), "2/4/2024");
        // What was typed stays as it is until the focus leaves; the exit then rewrites it with
        // two-digit day and month.
        Press(*form, Qt::Key_Tab);
        EXPECT_EQ(form->DE_Abate->Text(), "02/04/2024");
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, AReadOnlyOrDisabledDateEditOpensNoCalendar) {
  struct Row {
    const char* name;
    bool read_only, enabled;
    bool focused;
  };
  const std::vector<Row> rows = {
      {"read-only: it takes the focus only", true, true, true},
      {"disabled: nothing", false, false, false},
  };
  Steps({[&] {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.name);
      DateEdit* d = form->DE_Abate;
      d->Enabled = true;
      d->Text = "20/03/2024";
      d->ReadOnly = r.read_only;
      d->Enabled = r.enabled;
      form->E_Placa->SetFocus();
      driver.Refresh();
      Click(Button(*d, "DropDown"));
      EXPECT_EQ(Calendar(), nullptr);
      EXPECT_EQ(form->ActiveControl() == d, r.focused);
      EXPECT_EQ(d->Text(), "20/03/2024");
    }
    Click(*form->B_Fechar);
  }});
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, ADataAwareDateEditTakesThePickedDayIntoItsField) {
  Steps({
      [&] {
        EXPECT_EQ(LineEdit(*form->DBDE_Validade)->text(), "10/04/2024");
        Click(Button(*form->DBDE_Validade, "DropDown"));
        ASSERT_NE(Calendar(), nullptr);
        EXPECT_EQ(Calendar()->selectedDate(), QDate(2024, 4, 10));  // the field's day
      },
      [&] { ClickDay(12); },
      [&] {
        EXPECT_EQ(lotes.State(), data::DataSetState::Edit);
        EXPECT_EQ(form->DBDE_Validade->Text(), "12/04/2024");
        EXPECT_EQ(lotes.FieldByName("VALIDADE").AsDateTime(), rtl::EncodeDate(2024, 4, 10));  // not yet
        // The pick put the dataset in edit state and changed only the edit's text. Leaving the
        // control is what writes the field, as with typed text.
        Press(*form, Qt::Key_Tab);
        EXPECT_EQ(lotes.FieldByName("VALIDADE").AsDateTime(), rtl::EncodeDate(2024, 4, 12));
        Click(*form->B_Fechar);
      },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, MaskedEditsShowTheirBlanksAndTakeTypingPositionByPosition) {
  // The mask is set on the field, not on the control, and before the form exists; the DBEdit takes
  // it from there. Its middle part is 0, so the space is shown but not stored: "ABC 1D23" on
  // screen is "ABC1D23" in the field.
  lotes.FieldByName("PLACA").SetEditMask(">LLL 0A00;0;_");
  auto* carga = Create<TF_Carga>(&app, &source);
  Steps({
      [&] {
        EXPECT_EQ(LineEdit(*carga->ME_Inicio)->text(), "  /  /    ");
        EXPECT_EQ(LineEdit(*carga->DBE_Placa)->text(), "___ ____");
        EXPECT_TRUE(QtFocusOn(*carga->ME_Inicio));
        Type(*carga, "1912");
        EXPECT_EQ(LineEdit(*carga->ME_Inicio)->text(), "19/12/    ");
        EXPECT_EQ(LineEdit(*carga->ME_Inicio)->cursorPosition(), 6);  // past the bar
        // The "x" fits no digit position and is dropped without moving the caret, so 2026 fills
        // the year.
        Type(*carga, "x2026");
        EXPECT_EQ(carga->ME_Inicio->Text(), "19/12/2026");
        // Backspace turns the last position into a blank instead of shortening the text, which
        // keeps its ten characters.
        Press(*carga, Qt::Key_Backspace);
        EXPECT_EQ(LineEdit(*carga->ME_Inicio)->text(), "19/12/202 ");
        Press(*carga, Qt::Key_Tab);
        EXPECT_TRUE(QtFocusOn(*carga->DBE_Placa));
        Type(*carga, "abc1d23");
        EXPECT_EQ(LineEdit(*carga->DBE_Placa)->text(), "ABC 1D23");
        Press(*carga, Qt::Key_Tab);
        EXPECT_EQ(lotes.FieldByName("PLACA").AsString(), "ABC1D23");
        Click(*carga->B_Fechar);
      },
  });
  EXPECT_EQ(carga->ShowModal(), mrCancel);
}

TEST_F(EditMirrorsTest, ARichEditShowsEachLineInItsColourAsItIsAdded) {
  auto* r = New<RichEdit>(form, "redtResultado", form);
  r->ScrollBars = ScrollStyle::Vertical;
  Place(r, 12, 150, 300, 60);
  // The form is shown without ShowModal, so the test pumps events itself between changes and hides
  // the form at the end.
  form->Show();
  driver.ProcessEvents();
  auto* edit = qobject_cast<QTextEdit*>(WidgetOf(*r));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Reads the colour of the first run of text in a line, counted from 0. The line must not be
  // empty, as it would have no fragment to ask.
  auto colour = [&](int block) {
    const QTextBlock b = edit->document()->findBlockByNumber(block);
    return b.begin().fragment().charFormat().foreground().color();
  };
  r->AddLine("+--+", colors::Black);
  r->AddLine("| 1 BLOQUEADO |", colors::Red);
  driver.ProcessEvents();
  // The third line comes after the first two are on screen, so adding to text already shown is
  // covered along with the first fill.
  r->AddLine("| 2 HABILITADO |", colors::Green);
  driver.ProcessEvents();
  EXPECT_EQ(edit->toPlainText().toStdString(), "+--+\n| 1 BLOQUEADO |\n| 2 HABILITADO |");
  EXPECT_EQ(colour(0), QColor(0, 0, 0));
  EXPECT_EQ(colour(1), QColor(255, 0, 0));
  EXPECT_EQ(colour(2), QColor(0, 128, 0));
  // Cleared and written again: the screen starts over.
  r->Lines().Clear();
  r->AddLine("NADA", colors::Red);
  driver.ProcessEvents();
  EXPECT_EQ(edit->toPlainText().toStdString(), "NADA");
  EXPECT_EQ(colour(0), QColor(255, 0, 0));
  form->Hide();
}

TEST_F(EditMirrorsTest, Picture) {
  form->E_Placa->Text = "ABC1234";
  form->SE_Gancheira->SetValue(4);
  form->SE_Lote->SetValue(12);
  form->DE_Abate->Text = "15/03/2024";
  Steps({
      [&] {
        Shot(*form, "spin_date");
        Click(Button(*form->DE_Abate, "DropDown"));
        ASSERT_NE(Calendar(), nullptr);
        const std::string path = testing::ShotDir() + "/spin_date_calendar.png";
        // The calendar is a popup window of its own and isn't part of the form's picture, so it is
        // grabbed and saved separately.
        EXPECT_TRUE(QApplication::activePopupWidget()->grab().save(QString::fromStdString(path))) << path;
        CalendarKey(Qt::Key_Escape);
      },
      [&] { Click(*form->B_Fechar); },
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

}  // namespace
}  // namespace ui::qt
