// Mirrors of the controls a person types into or chooses with: edits (spin
// edits with their arrows, date edits with their calendar), memos, combo
// boxes, list boxes, buttons, check boxes, radio buttons and groups, page controls and
// their sheets. Their widgets show; the model edits. Typing
// reaches the model as keys (see QtDriver), and the widget shows the text
// and the caret the model ends up with.
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/list_box.h"
#include "platform/ui/qt/mirrors.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

// The UTF-16 index of character `pos` of `text` (the model counts
// characters); with drop_cr the "\r" of each "\r\n" is not shown.
int ShownIndex(const QString& text, int pos, bool drop_cr) {
  // The loop walks model characters in `chars` and counts Qt's units in `out`. For "a\r\nb" with
  // drop_cr, pos 3 passes a, \r and \n but counts only a and \n, giving 2. A pos past the end
  // gives the whole shown length, and a pos of 0 or less gives 0.
  int chars = 0, out = 0;
  for (qsizetype i = 0; i < text.size() && chars < pos;) {
    // A surrogate pair is one character to the model and two units to Qt. A high surrogate at the
    // very end has no partner and counts as one unit.
    const int units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    // Only a "\r" directly before "\n" is dropped; a lone one still counts as shown.
    const bool dropped = drop_cr && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (!dropped) out += units;
    i += units;
    ++chars;
  }
  return out;
}

// --- edits ------------------------------------------------------------------------

class EditMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    edit_ = new QLineEdit(parent);
    SetWidget(edit_);
  }
  void Update() override {
    auto* e = dynamic_cast<CustomEdit*>(GetControl());
    if (!e) return;
    edit_->setReadOnly(e->ReadOnly);
    Qt::Alignment across = Qt::AlignLeft;
    // Only a NumEdit brings an alignment of its own; any other edit stays at the left.
    if (auto* n = dynamic_cast<NumEdit*>(e)) across = ToQtAlignment(n->Alignment);
    edit_->setAlignment(across | Qt::AlignVCenter);
    UpdateCommon(QPalette::Base, QPalette::Text);
    UpdateState();
  }
  void UpdateState() override {
    auto* e = dynamic_cast<CustomEdit*>(GetControl());
    if (!e) return;
    const QString shown = ToQString(e->DisplayText());
    // setText moves the caret to the end and clears the selection, so it runs only when the text
    // really differs, and the model's selection is put back after it.
    if (edit_->text() != shown) edit_->setText(shown);
    // Caret and selection are copied only while the model has the focus here; otherwise the widget
    // keeps its own.
    if (!e->Focused()) return;
    // Both ends are converted separately, because a length in characters is not a length in UTF-16
    // units. With SelStart 1 and SelLength 1 on a surrogate pair after one plain letter, start is
    // 1 and end is 3, so Qt selects two units.
    const int start = ShownIndex(shown, e->SelStart(), false);
    const int end = ShownIndex(shown, e->SelStart() + e->SelLength(), false);
    if (end > start) {
      if (edit_->selectionStart() != start || edit_->selectionLength() != end - start) edit_->setSelection(start, end - start);
    } else if (edit_->hasSelectedText() || edit_->cursorPosition() != start) {
      edit_->setCursorPosition(start);
    }
  }
  Size Natural() const override { return Size{121, std::max(21, edit_->sizeHint().height())}; }

 protected:
  // A small button inside the right end of the box. It takes neither the
  // focus nor clicks of its own: its presses come to the mirror.
  QToolButton* AddButton(Qt::ArrowType arrow, const char* name) {
    auto* b = new QToolButton(edit_);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    return b;
  }
  // The box inside the edit's frame, where its buttons stand.
  QRect Inner() const {
    const int fw = edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_);
    return edit_->rect().adjusted(fw, fw, -fw, -fw);
  }
  // Used both for the buttons' width and for the text margin that keeps the text clear of them, so
  // the two change together.
  static constexpr int kButtonWidth = 17;

  QLineEdit* edit_ = nullptr;
};

// Up and down arrows at the right. A click steps through the model; held,
// the arrow repeats after a pause (Qt never sees the press, so the mirror
// watches the mouse button itself).
class SpinEditMirror : public EditMirror {
 public:
  using EditMirror::EditMirror;
  void Create(QWidget* parent) override {
    // The base makes edit_ first, as the buttons and the timer are its children and are deleted
    // with it.
    EditMirror::Create(parent);
    up_ = AddButton(Qt::UpArrow, "SpinUp");
    down_ = AddButton(Qt::DownArrow, "SpinDown");
    repeat_ = new QTimer(edit_);
    repeat_->setInterval(kTickMs);
    QObject::connect(repeat_, &QTimer::timeout, edit_, [this] { Repeat(); });
    ArrangeChildren();
  }
  // The arrows share the inner height, and the lower one takes the odd pixel: with a height of 17
  // the upper gets 8 and the lower 9. QRect::right() is left + width - 1, hence the + 1 that sets
  // the buttons flush with the right edge.
  void ArrangeChildren() override {
    const QRect r = Inner();
    const int half = r.height() / 2;
    up_->setGeometry(r.right() - kButtonWidth + 1, r.top(), kButtonWidth, half);
    down_->setGeometry(r.right() - kButtonWidth + 1, r.top() + half, kButtonWidth, r.height() - half);
    edit_->setTextMargins(0, 0, kButtonWidth, 0);
  }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (at != up_ && at != down_) return EditMirror::MousePress(at, e);
    // Other mouse buttons on an arrow are swallowed without a step.
    if (e.button() != Qt::LeftButton) return true;
    // Ends an earlier hold first, so that its timer and its pressed look do not carry over to the
    // new button.
    Release();
    held_ = static_cast<QToolButton*>(at);
    // The first step comes at once with the press. The mouse button is asked for afterwards, since
    // it may have been let go while the step ran; then there is nothing to repeat.
    if (Step() && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
      held_->setDown(true);
      ticks_ = 0;
      repeat_->start();
    } else {
      held_ = nullptr;
    }
    return true;
  }

 private:
  static constexpr int kTickMs = 50;
  // With 50 ms ticks the first repeat comes at tick 8, and the next at 10, 12 and so on, one step
  // every 100 ms.
  static constexpr int kDelayTicks = 8;  // 400 ms before it repeats, then every other tick

  // True while the edit has the focus to step on.
  bool Step() {
    // Anything but the upper arrow counts as down, so held_ must be set before Step is called.
    const int direction = held_ == up_ ? 1 : -1;
    Ref<Control> c(GetControl());
    Host().Input([c, direction] {
      if (auto* s = dynamic_cast<SpinEdit*>(c.get())) s->UserStep(direction);
    });
    // The answer is about the focus, not about the value: a step that changed nothing still
    // returns true while the edit is focused.
    auto* s = dynamic_cast<SpinEdit*>(c.get());
    return s && s->Focused();
  }
  // Runs at every tick of a hold. The release is noticed here by asking for the button's state, so
  // the arrow may stay down for up to one tick after the mouse button is let go.
  void Repeat() {
    if (!held_ || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
      Release();
      return;
    }
    // Off the arrow the hold goes on, but the arrow looks raised and does not step; back over it,
    // stepping resumes.
    const bool over = held_->rect().contains(held_->mapFromGlobal(QCursor::pos()));
    held_->setDown(over);
    // The count goes up first in the condition, so ticks spent off the arrow count toward the
    // delay too.
    if (++ticks_ < kDelayTicks || !over || ticks_ % 2 != 0) return;
    // A step may show a message and run a loop of its own: no tick meanwhile.
    repeat_->stop();
    // held_ is looked at again because the hold may have ended, or the button been deleted, during
    // the step.
    if (Step() && held_)
      repeat_->start();
    else
      Release();
  }
  // Ends a hold; with nothing held it only stops the timer, so it can be called at any point after
  // Create.
  void Release() {
    repeat_->stop();
    if (held_) held_->setDown(false);
    held_ = nullptr;
  }

  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
  QTimer* repeat_ = nullptr;
  // A QPointer turns null by itself when the button is deleted, which the checks on held_ rely on.
  QPointer<QToolButton> held_;
  int ticks_ = 0;
};

// A drop-down button at the right opens a calendar on the edit's date; the
// day picked goes to the model as typed text. Esc or a click elsewhere
// closes it without change.
class DateEditMirror : public EditMirror {
 public:
  using EditMirror::EditMirror;
  void Create(QWidget* parent) override {
    EditMirror::Create(parent);
    // Only the button is made here; the calendar is built at the first opening and kept for the
    // later ones.
    drop_ = AddButton(Qt::DownArrow, "DropDown");
    ArrangeChildren();
  }
  void ArrangeChildren() override {
    const QRect r = Inner();
    drop_->setGeometry(r.right() - kButtonWidth + 1, r.top(), kButtonWidth, r.height());
    edit_->setTextMargins(0, 0, kButtonWidth, 0);
  }
  void UpdateState() override {
    EditMirror::UpdateState();
    // The calendar stays only while the edit may take its day.
    auto* d = dynamic_cast<DateEdit*>(GetControl());
    // Losing the focus or becoming read-only while the calendar is open closes it, so no day can
    // be picked for an edit that would not take it.
    if (popup_ && popup_->isVisible() && (!d || !d->Focused() || d->ReadOnly)) popup_->hide();
  }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (at != drop_) return EditMirror::MousePress(at, e);
    if (e.button() != Qt::LeftButton) return true;
    Ref<Control> c(GetControl());
    // Filled in by the function given to Input and read right after it, so that function must have
    // run by the time Input returns. It stays false if the control is no longer a DateEdit.
    bool open = false;
    Host().Input([c, &open] {
      if (auto* d = dynamic_cast<DateEdit*>(c.get())) open = d->UserDropDown();
    });
    if (open) Open();
    return true;
  }

 private:
  // Fills in the calendar from the model at each opening, so a date typed since the last time is
  // the one shown.
  void Open() {
    auto* d = dynamic_cast<DateEdit*>(GetControl());
    if (!d) return;
    if (!popup_) MakeCalendar();
    int y = 0, m = 0, day = 0;
    rtl::DecodeDate(d->CalendarDate(), y, m, day);
    calendar_->setSelectedDate(QDate(y, m, day));
    // The page is set as well, so that the month of the date is the one in view, even if the
    // person had leafed elsewhere before.
    calendar_->setCurrentPage(y, m);
    const QSize size = popup_->sizeHint();
    QPoint at = edit_->mapToGlobal(QPoint(0, edit_->height()));
    if (QScreen* screen = edit_->screen()) {
      const QRect area = screen->availableGeometry();
      // Without room below, the calendar goes above the edit. With the edit's top at 700, a height
      // of 21, a calendar 200 high and the screen's bottom at 767, 721 + 200 is too far down, so
      // it opens at 500.
      if (at.y() + size.height() > area.bottom()) at.setY(edit_->mapToGlobal(QPoint(0, 0)).y() - size.height());
      // Keeps the calendar within the sides of the screen. The inner max is for a calendar wider
      // than the screen: std::clamp needs its upper bound no lower than its lower one, and the
      // left edge then wins.
      at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    popup_->resize(size);
    popup_->move(at);
    popup_->show();
    // The keyboard goes to the calendar, so arrows and Enter choose a day there and not in the
    // edit.
    calendar_->setFocus(Qt::PopupFocusReason);
  }
  // A framed pop-up window around the calendar.
  void MakeCalendar() {
    // As a child of the edit it is deleted with it; as a Qt::Popup it is still a window of its
    // own, which may reach beyond the form.
    popup_ = new QFrame(edit_, Qt::Popup);
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The click that closes it from outside is not the drop-down's again.
    popup_->setAttribute(Qt::WA_NoMouseReplay);
    auto* box = new QVBoxLayout(popup_);
    box->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup_);
    box->addWidget(calendar_);
    // The library speaks Portuguese, as its date names do.
    calendar_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar_->setFirstDayOfWeek(Qt::Sunday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    // clicked is the mouse's pick and activated is the keyboard's Enter; both end in Pick.
    QObject::connect(calendar_, &QCalendarWidget::clicked, calendar_, [this](QDate day) { Pick(day); });
    QObject::connect(calendar_, &QCalendarWidget::activated, calendar_, [this](QDate day) { Pick(day); });
  }
  void Pick(QDate day) {
    // Closed before the model hears of the day, so whatever the model does in answer runs without
    // a pop-up in the way.
    popup_->hide();
    if (!day.isValid()) return;
    rtl::DateTime picked;
    // A day that the model's date type cannot hold is dropped, and the edit keeps its text.
    if (!rtl::TryEncodeDate(day.year(), day.month(), day.day(), picked)) return;
    Ref<Control> c(GetControl());
    Host().Input([c, picked] {
      if (auto* d = dynamic_cast<DateEdit*>(c.get())) d->UserPickDate(picked);
    });
  }

  QToolButton* drop_ = nullptr;
  QFrame* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};

// Shows many-line text. The model ends lines with "\r\n" while Qt counts each line break as one
// position, so text and selection are both translated on the way to the widget.
class MemoMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    memo_ = new QPlainTextEdit(parent);
    SetWidget(memo_);
  }
  void Update() override {
    auto* m = dynamic_cast<Memo*>(GetControl());
    if (!m) return;
    memo_->setReadOnly(m->ReadOnly);
    memo_->setLineWrapMode(m->WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo_->setFrameShape(m->BorderStyle == BorderStyle::None ? QFrame::NoFrame : QFrame::StyledPanel);
    UpdateCommon(QPalette::Base, QPalette::Text);
    UpdateState();
  }
  void UpdateState() override {
    auto* m = dynamic_cast<Memo*>(GetControl());
    if (!m) return;
    const QString text = ToQString(m->Text);
    QString shown = text;
    shown.replace("\r\n", "\n");
    // setPlainText resets the caret, the scroll position and the undo history, so it is called
    // only when the shown text differs.
    if (memo_->toPlainText() != shown) memo_->setPlainText(shown);
    if (!m->Focused()) return;
    // Taken from the model's own text, not from `shown`, because SelStart counts the "\r" too. In
    // "ab\r\ncd" the c is at 4 in the model and at 3 in the widget.
    const int start = ShownIndex(text, m->SelStart(), true);
    const int end = ShownIndex(text, m->SelStart() + m->SelLength(), true);
    QTextCursor cur = memo_->textCursor();
    if (cur.anchor() != start || cur.position() != end) {
      // The first call sets both anchor and position and the second moves only the position, so
      // the caret stands at the end of the selection. With no selection both are the same.
      cur.setPosition(start);
      cur.setPosition(end, QTextCursor::KeepAnchor);
      memo_->setTextCursor(cur);
    }
  }
  Size Natural() const override { return Size{185, 89}; }

 private:
  QPlainTextEdit* memo_ = nullptr;
};

// Coloured lines, each in its own colour; a line without one in the
// widget's text colour. Read-only on screen as in the model.
class RichEditMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    edit_ = new QTextEdit(parent);
    edit_->setReadOnly(true);
    edit_->setAcceptRichText(false);
    SetWidget(edit_);
  }
  void Update() override {
    auto* r = dynamic_cast<RichEdit*>(GetControl());
    if (!r) return;
    edit_->setLineWrapMode(r->WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    const ScrollStyle bars = r->ScrollBars;
    const bool v = bars == ScrollStyle::Vertical || bars == ScrollStyle::Both;
    const bool h = bars == ScrollStyle::Horizontal || bars == ScrollStyle::Both;
    edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    UpdateCommon(QPalette::Base, QPalette::Text);
    // Text already inserted keeps the colours it was given, so a full update writes all lines anew
    // with the palette set just above. shown_ has to be emptied along with the widget, or
    // UpdateState would take the lines as still there.
    edit_->clear();
    shown_.clear();
    UpdateState();
  }
  void UpdateState() override {
    auto* r = dynamic_cast<RichEdit*>(GetControl());
    if (!r) return;
    // Text and colour are compared together, so a line whose colour alone changed is noticed as
    // well.
    std::vector<std::pair<std::string, ui::Color>> lines;
    for (int i = 0; i < r->Lines().Count(); ++i) lines.emplace_back(r->Lines()[i], r->LineColor(i));
    if (lines == shown_) return;
    // Only what was appended is added, so a long table does not redraw at
    // every line.
    const bool appended = shown_.size() <= lines.size() && std::equal(shown_.begin(), shown_.end(), lines.begin());
    if (!appended) edit_->clear();
    // A cursor of its own on the document, so adding text does not go through the widget's visible
    // cursor.
    QTextCursor cur(edit_->document());
    cur.movePosition(QTextCursor::End);
    const QColor plain = edit_->palette().color(QPalette::Text);
    for (size_t i = appended ? shown_.size() : 0; i < lines.size(); ++i) {
      QTextCharFormat f;
      f.setForeground(ToQColor(lines[i].second, edit_->palette(), QPalette::Text));
      if (lines[i].second == colors::Default) f.setForeground(plain);
      // An empty document already has one block, so the first line goes into it and each later one
      // opens its own. This leaves no empty line at the end.
      if (i > 0) cur.insertBlock();
      cur.insertText(ToQString(lines[i].first), f);
    }
    // Stored only once the widget holds these lines, as the next call works out its additions from
    // it.
    shown_ = std::move(lines);
    // After any change the newest line is brought into view.
    edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
  }
  Size Natural() const override { return Size{185, 89}; }

 private:
  QTextEdit* edit_ = nullptr;
  std::vector<std::pair<std::string, ui::Color>> shown_;
};

class ComboMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    combo_ = new QComboBox(parent);
    // Keeps Qt from adding typed text to the list on Enter; the items come from the model alone.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    SetWidget(combo_);
    // A pick in the open list is the person's choice; the model decides.
    QObject::connect(combo_, &QComboBox::activated, combo_, [this](int index) {
      Ref<Control> c(GetControl());
      // Qt emits activated only for a choice the person makes, not for setCurrentIndex, so
      // UpdateState does not come back here as a pick.
      Host().Input([c, index] {
        if (auto* box = dynamic_cast<ComboBox*>(c.get())) box->UserSelect(index);
      });
    });
  }
  void Update() override {
    auto* b = dynamic_cast<ComboBox*>(GetControl());
    if (!b) return;
    const bool editable = b->Style == ComboStyle::DropDown;
    // Switching makes or deletes the inner line edit, so it is done only when the style really
    // changed.
    if (combo_->isEditable() != editable) combo_->setEditable(editable);
    // The line edit may be a new one after the switch above, so this is set at each update. The
    // focus then stays on the combo box itself.
    if (combo_->lineEdit()) combo_->lineEdit()->setFocusPolicy(Qt::NoFocus);
    combo_->setMaxVisibleItems(std::max(1, b->DropDownCount()));
    QStringList items;
    for (int i = 0; i < b->Items().Count(); ++i) items << ToQString(b->Items()[i]);
    QStringList now;
    for (int i = 0; i < combo_->count(); ++i) now << combo_->itemText(i);
    // Refilling loses the current item, so the list is rebuilt only when it differs; UpdateState
    // below then sets the item again.
    if (items != now) {
      combo_->clear();
      combo_->addItems(items);
    }
    UpdateCommon(QPalette::Base, QPalette::Text);
    UpdateState();
  }
  void UpdateState() override {
    auto* b = dynamic_cast<ComboBox*>(GetControl());
    if (!b) return;
    // An index past the widget's items is shown as no choice. -1 passes through as it is.
    const int index = b->ItemIndex < combo_->count() ? b->ItemIndex() : -1;
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
    if (combo_->isEditable()) {
      // Comes after the index, because choosing an item also writes its text into the line edit,
      // and the model's text must win.
      const QString text = ToQString(b->Text);
      if (combo_->currentText() != text) combo_->setEditText(text);
    }
  }
  // The model gets the click first and the list opens only if the control has the focus
  // afterwards, so a control that could not take it stays closed.
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    Ref<Control> c(GetControl());
    Host().Input([c] {
      if (c) c->UserClick();
    });
    auto* b = dynamic_cast<ComboBox*>(c.get());
    if (b && b->Focused()) combo_->showPopup();
    return true;
  }
  bool Wheel(QWidget*, QWheelEvent&) override { return true; }  // Qt would change the item
  Size Natural() const override { return Size{145, std::max(21, combo_->sizeHint().height())}; }

 private:
  QComboBox* combo_ = nullptr;
};

// The items as the model keeps them (sorted or not); a click on an item is
// the person's pick, elsewhere a plain click.
class ListBoxMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    list_ = new QListWidget(parent);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    SetWidget(list_);
  }
  void Update() override {
    auto* b = dynamic_cast<ListBox*>(GetControl());
    if (!b) return;
    QStringList items;
    for (int i = 0; i < b->Items().Count(); ++i) items << ToQString(b->Items()[i]);
    QStringList now;
    for (int i = 0; i < list_->count(); ++i) now << list_->item(i)->text();
    // Clearing would lose the scroll position and the selection, so equal lists are left alone.
    if (items != now) {
      list_->clear();
      list_->addItems(items);
    }
    UpdateCommon(QPalette::Base, QPalette::Text);
    UpdateState();
  }
  void UpdateState() override {
    auto* b = dynamic_cast<ListBox*>(GetControl());
    if (!b) return;
    const int index = b->ItemIndex < list_->count() ? b->ItemIndex() : -1;
    if (list_->currentRow() != index) list_->setCurrentRow(index);
    // Without an item the highlight has to go too, not just the current row.
    if (index < 0) list_->clearSelection();
  }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    int row = -1;
    // The event's position is relative to the widget that was hit, and indexAt expects viewport
    // coordinates, so only presses on the viewport are looked up. Below the last item the index is
    // invalid and row stays -1.
    if (at == list_->viewport()) {
      const QModelIndex index = list_->indexAt(e.position().toPoint());
      if (index.isValid()) row = index.row();
    }
    Ref<Control> c(GetControl());
    Host().Input([c, row] {
      auto* b = dynamic_cast<ListBox*>(c.get());
      if (!b) return;
      if (row >= 0)
        b->UserSelect(row);
      else
        b->UserClick();
    });
    return true;
  }
  Size Natural() const override { return Size{121, 97}; }

 private:
  QListWidget* list_ = nullptr;
};

// --- buttons and choices ----------------------------------------------------------

class ButtonMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    button_ = new QPushButton(parent);
    // In a dialog Qt would otherwise let a button become the default by getting the focus; here
    // only the model's Default decides.
    button_->setAutoDefault(false);
    SetWidget(button_);
  }
  void Update() override {
    auto* b = dynamic_cast<Button*>(GetControl());
    if (!b) return;
    button_->setText(ButtonText(b->Caption));
    button_->setDefault(b->Default);
    UpdateCommon(QPalette::Button, QPalette::ButtonText);
  }
  // The width grows with the caption from 75 up, while the height is fixed.
  Size Natural() const override { return Size{std::max(75, button_->sizeHint().width()), 25}; }
  FlowKind Kind() const override { return FlowKind::Button; }

 private:
  QPushButton* button_ = nullptr;
};

class CheckBoxMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QCheckBox(parent);
    SetWidget(box_);
  }
  void Update() override {
    auto* b = dynamic_cast<CheckBox*>(GetControl());
    if (!b) return;
    box_->setText(ButtonText(b->Caption));
    box_->setTristate(b->AllowGrayed);
    // The box stands left of its text unless the text is put on the left.
    box_->setLayoutDirection(b->Alignment == ui::Alignment::Left ? Qt::RightToLeft : Qt::LeftToRight);
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    UpdateState();
  }
  void UpdateState() override {
    auto* b = dynamic_cast<CheckBox*>(GetControl());
    if (!b) return;
    const Qt::CheckState s = b->State == CheckState::Checked   ? Qt::Checked
                             : b->State == CheckState::Grayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked;
    // Set only on a difference, so an update that changes nothing sends no signals from the
    // widget.
    if (box_->checkState() != s) box_->setCheckState(s);
  }
  Size Natural() const override {
    const QSize s = box_->sizeHint();
    return Size{std::max(97, s.width()), std::max(17, s.height())};
  }

 private:
  QCheckBox* box_ = nullptr;
};

class RadioButtonMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    radio_ = new QRadioButton(parent);
    radio_->setAutoExclusive(false);  // the model unchecks the others
    SetWidget(radio_);
  }
  void Update() override {
    auto* r = dynamic_cast<RadioButton*>(GetControl());
    if (!r) return;
    radio_->setText(ButtonText(r->Caption));
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    UpdateState();
  }
  void UpdateState() override {
    auto* r = dynamic_cast<RadioButton*>(GetControl());
    if (r && radio_->isChecked() != r->Checked()) radio_->setChecked(r->Checked);
  }
  Size Natural() const override {
    const QSize s = radio_->sizeHint();
    return Size{std::max(113, s.width()), std::max(17, s.height())};
  }

 private:
  QRadioButton* radio_ = nullptr;
};

// A group box of radio buttons that are the group's items, not controls.
class RadioGroupMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QGroupBox(parent);
    SetWidget(box_);
  }
  void Update() override {
    auto* g = dynamic_cast<RadioGroup*>(GetControl());
    if (!g) return;
    box_->setTitle(ButtonText(g->Caption));
    const int n = g->Items().Count();
    // Buttons are added and removed only at the end, so the ones that remain keep their place and
    // the item number stored in them.
    while (static_cast<int>(radios_.size()) > n) {
      delete radios_.back();
      radios_.pop_back();
    }
    while (static_cast<int>(radios_.size()) < n) {
      auto* r = new QRadioButton(box_);
      r->setAutoExclusive(false);
      r->setFocusPolicy(Qt::NoFocus);
      // The size before push_back is the new button's own index, which MousePress reads back.
      r->setProperty("morvo_item", static_cast<int>(radios_.size()));
      // A child added to a parent that is already visible stays hidden until it is shown.
      r->show();
      radios_.push_back(r);
    }
    for (int i = 0; i < n; ++i) {
      radios_[static_cast<size_t>(i)]->setText(ButtonText(g->Items()[i]));
      radios_[static_cast<size_t>(i)]->setEnabled(g->ButtonEnabled(i));
    }
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    // After UpdateCommon, so the buttons take the font the box ends up with, and before
    // ArrangeChildren, which measures them.
    for (QRadioButton* r : radios_) r->setFont(box_->font());
    UpdateState();
    ArrangeChildren();
  }
  void UpdateState() override {
    auto* g = dynamic_cast<RadioGroup*>(GetControl());
    if (!g) return;
    for (size_t i = 0; i < radios_.size(); ++i) {
      const bool on = static_cast<int>(i) == g->ItemIndex;
      // The buttons are not exclusive in Qt, so each is set here, including the one that must go
      // off. An ItemIndex of -1 leaves them all off.
      if (radios_[i]->isChecked() != on) radios_[i]->setChecked(on);
    }
  }
  // Items fill the columns top to bottom, each cell the same size.
  void ArrangeChildren() override {
    auto* g = dynamic_cast<RadioGroup*>(GetControl());
    if (!g || radios_.empty()) return;
    const int n = static_cast<int>(radios_.size());
    // There are never more columns than items. The return above for an empty group keeps n at 1 or
    // more, which the clamp needs.
    const int cols = std::clamp(g->Columns(), 1, n);
    // Rounded up: 7 items in 3 columns need 3 rows and fill them as 3, 3 and 1. Item 4 then falls
    // in column 4 / 3 = 1 and row 4 % 3 = 1, both counted from 0.
    const int rows = (n + cols - 1) / cols;
    const int top = box_->fontMetrics().height() + 4;
    // 8 pixels stay free at each side. The lower limit of 1 keeps the cells from vanishing or
    // turning negative in a very small box.
    const int cw = std::max(1, (box_->width() - 16) / cols);
    const int ch = std::max(1, (box_->height() - top - 4) / rows);
    for (int i = 0; i < n; ++i) {
      QRadioButton* r = radios_[static_cast<size_t>(i)];
      // A button is no taller than it needs to be and is centred in its cell, or squeezed to the
      // cell if that is lower.
      const int h = std::min(ch, r->sizeHint().height());
      r->setGeometry(8 + (i / rows) * cw, top + (i % rows) * ch + (ch - h) / 2, cw, h);
    }
  }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    int item = -1;
    // Climbs from the widget hit to the box, looking for a stored item number. A press on the box
    // itself finds none and becomes a plain click.
    for (QWidget* w = at; w && w != box_; w = w->parentWidget())
      if (w->property("morvo_item").isValid()) item = w->property("morvo_item").toInt();
    Ref<Control> c(GetControl());
    Host().Input([c, item] {
      auto* g = dynamic_cast<RadioGroup*>(c.get());
      if (!g) return;
      if (item >= 0)
        g->UserSelect(item);
      else
        g->UserClick();
    });
    return true;
  }
  Size Natural() const override {
    auto* g = dynamic_cast<RadioGroup*>(GetControl());
    // An empty or absent group is measured as if it had one item. 5 items in 2 columns make 3
    // rows, so 60 pixels are added to the title's height and the 8 of margin.
    const int n = g ? std::max(1, g->Items().Count()) : 1;
    const int cols = g ? std::clamp(g->Columns(), 1, n) : 1;
    return Size{185, box_->fontMetrics().height() + 8 + ((n + cols - 1) / cols) * 20};
  }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  QGroupBox* box_ = nullptr;
  std::vector<QRadioButton*> radios_;
};

// --- pages --------------------------------------------------------------------------

class TabSheetMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    page_ = new QWidget(parent);
    SetWidget(page_);
  }
  QWidget* Container() const override { return page_; }
  bool FollowsVisible() const override { return false; }  // the tab widget shows the active one
  void Update() override {
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    // The caption and the visibility of the tab belong to the parent's tab widget, so a change in
    // the sheet has to be carried out there.
    if (Mirror* pages = ParentMirror()) pages->Update();  // the tab's caption
  }

 private:
  QWidget* page_ = nullptr;
};

class PageControlMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    tabs_ = new QTabWidget(parent);
    tabs_->setUsesScrollButtons(true);
    SetWidget(tabs_);
  }
  QWidget* Container() const override { return tabs_; }
  void ChildCreated(Mirror& child) override {
    auto* page = dynamic_cast<TabSheet*>(child.GetControl());
    if (!page || !child.Widget()) return;
    // Sheets may arrive before those in front of them, so the place is limited to the tabs
    // present: a sheet with PageIndex 2 goes to 1 while there is only one tab.
    tabs_->insertTab(std::min(page->PageIndex(), tabs_->count()), child.Widget(), ButtonText(page->Caption));
  }
  void Update() override {
    auto* pc = dynamic_cast<PageControl*>(GetControl());
    if (!pc) return;
    for (int t = 0; t < tabs_->count(); ++t) {
      // The sheet is found through the tab's widget, not by taking t as its PageIndex, so captions
      // stay with their own pages even while some sheets are not in yet.
      auto* page = dynamic_cast<TabSheet*>(PageOf(tabs_->widget(t)));
      if (!page) continue;
      if (tabs_->tabText(t) != ButtonText(page->Caption)) tabs_->setTabText(t, ButtonText(page->Caption));
      tabs_->setTabVisible(t, page->TabVisible);
    }
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    UpdateState();
  }
  void UpdateState() override {
    auto* pc = dynamic_cast<PageControl*>(GetControl());
    if (!pc) return;
    // If no child mirror holds the active page, nothing is switched and the current tab stays.
    for (Mirror* m : ChildMirrors())
      if (m->GetControl() == pc->ActivePage() && m->Widget() && tabs_->currentWidget() != m->Widget())
        tabs_->setCurrentWidget(m->Widget());
  }
  // Qt places the pages.
  void ArrangeChildren() override {}
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    QTabBar* bar = tabs_->tabBar();
    // Returning false leaves these presses to Qt, which scrolls the bar; the model has no part in
    // that.
    if (qobject_cast<QToolButton*>(at)) return false;  // the bar's scroll arrows
    int page = -1;
    if (at == bar) {
      // Beside the tabs tabAt gives -1, for which there is no widget, so PageOf returns null and
      // page stays -1: a plain click.
      const int t = bar->tabAt(e.position().toPoint());
      if (auto* sheet = dynamic_cast<TabSheet*>(PageOf(tabs_->widget(t)))) page = sheet->PageIndex();
    }
    Ref<Control> c(GetControl());
    Host().Input([c, page] {
      auto* pc = dynamic_cast<PageControl*>(c.get());
      if (!pc) return;
      if (page >= 0)
        pc->UserSelect(page);
      else
        pc->UserClick();
    });
    return true;
  }
  Size Natural() const override { return Size{289, 193}; }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  // Finds the control behind a tab's widget by comparing it with each child mirror's widget; null
  // for no widget or an unknown one.
  Control* PageOf(QWidget* w) const {
    if (!w) return nullptr;
    for (Mirror* m : ChildMirrors())
      if (m->Widget() == w) return m->GetControl();
    return nullptr;
  }
  QTabWidget* tabs_ = nullptr;
};

}  // namespace

// The first cast that holds decides, so a special kind must stand before the general one. SpinEdit
// and DateEdit after CustomEdit would get a plain EditMirror, without arrows or calendar. A
// control of none of these kinds gives null, which the caller has to expect.
std::unique_ptr<Mirror> MakeInputMirror(Control& c) {
  if (dynamic_cast<RichEdit*>(&c)) return std::make_unique<RichEditMirror>(c);
  if (dynamic_cast<Memo*>(&c)) return std::make_unique<MemoMirror>(c);
  if (dynamic_cast<SpinEdit*>(&c)) return std::make_unique<SpinEditMirror>(c);
  if (dynamic_cast<DateEdit*>(&c)) return std::make_unique<DateEditMirror>(c);
  if (dynamic_cast<CustomEdit*>(&c)) return std::make_unique<EditMirror>(c);
  if (dynamic_cast<ComboBox*>(&c)) return std::make_unique<ComboMirror>(c);
  if (dynamic_cast<ListBox*>(&c)) return std::make_unique<ListBoxMirror>(c);
  if (dynamic_cast<Button*>(&c)) return std::make_unique<ButtonMirror>(c);
  if (dynamic_cast<CheckBox*>(&c)) return std::make_unique<CheckBoxMirror>(c);
  if (dynamic_cast<RadioButton*>(&c)) return std::make_unique<RadioButtonMirror>(c);
  if (dynamic_cast<RadioGroup*>(&c)) return std::make_unique<RadioGroupMirror>(c);
  if (dynamic_cast<TabSheet*>(&c)) return std::make_unique<TabSheetMirror>(c);
  if (dynamic_cast<PageControl*>(&c)) return std::make_unique<PageControlMirror>(c);
  return nullptr;
}

}  // namespace ui::qt
