// Mirror of the control grid: RowCount x ColCount panels of one design,
// records from TopRecord on. The current record's panel holds the live
// widgets of the controls inside (focus, typing and the model's rules stay
// theirs); every other panel with a record is painted, each control at its
// place showing that record as RecordView reads it. A click on a panel picks
// its record through the model, which then moves the live widgets there.
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "platform/rtl/text.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/mirrors.h"
#include "platform/ui/utf.h"

namespace ui::qt {
namespace {

// The field a data-aware control shows, as `view` reads it; null when none.
const data::Field* FieldIn(data::DataSet* view, const FieldControl& fc) {
  return view && !fc.DataField().empty() ? view->FindField(fc.DataField()) : nullptr;
}

// The edits' text for a record, as their own widgets would show it unfocused.
template <class EditClass>
bool EditText(Control& c, const data::Field* f, std::string& out) {
  auto* e = dynamic_cast<DBEditBase<EditClass>*>(&c);
  if (!e) return false;
  out = f ? e->TextFor(*f) : std::string();
  // A masked edit shows its blanks in the empty positions.
  if (f && !f->EditMask().empty() && dynamic_cast<MaskEdit*>(&c))
    out = FromChars(EditMaskSpec(f->EditMask()).Shown(ToChars(out)));
  if (e->CharCase == CharCase::Upper) out = rtl::AnsiUpperCase(out);
  if (e->CharCase == CharCase::Lower) out = rtl::AnsiLowerCase(out);
  if (e->PasswordChar() != 0) {
    out = FromChars(std::u32string(ToChars(out).size(), e->PasswordChar()));
  }
  return true;
}

// Style options start from the live widget (palette, font, direction), less
// what only the live one has: the focus, the mouse over it.
template <class Option>
void FromLive(Option& o, QWidget* live, const QRect& r) {
  o.initFrom(live);
  o.rect = r;
  o.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken);
}

// The look of the live widget's buttons (a spin edit's arrows, a date
// edit's drop-down), drawn over the painted box where they stand.
void PaintButtons(QPainter& p, QWidget* live, QPoint at);

// A box of the edit's colour with the record's text, laid out as the live
// line edit lays out its own (alignment, room kept for its buttons).
void PaintEdit(QPainter& p, QWidget* live, const QRect& r, const QString& text) {
  QStyle* style = live->style();
  QStyleOptionFrame o;
  FromLive(o, live, r);
  o.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, live);
  o.midLineWidth = 0;
  o.state |= QStyle::State_Sunken;
  style->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, live);
  Qt::Alignment align = Qt::AlignLeft;
  QMargins margins;
  if (auto* line = qobject_cast<QLineEdit*>(live)) {
    align = line->alignment() & Qt::AlignHorizontal_Mask;
    margins = line->textMargins();
  }
  const QRect inner = r.adjusted(o.lineWidth + 2 + margins.left(), o.lineWidth + margins.top(),
                                 -o.lineWidth - 2 - margins.right(), -o.lineWidth - margins.bottom());
  p.save();
  p.setClipRect(inner);
  p.setFont(live->font());
  p.setPen(o.palette.color(QPalette::Text));
  p.drawText(inner, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, text);
  p.restore();
  PaintButtons(p, live, r.topLeft());
}

// A memo: its frame when the live one has one, the lines from the top left.
void PaintMemo(QPainter& p, QWidget* live, const QRect& r, QString text) {
  p.fillRect(r, live->palette().color(QPalette::Base));
  int frame = 0;
  if (auto* box = qobject_cast<QFrame*>(live); box && box->frameShape() != QFrame::NoFrame) {
    QStyleOptionFrame o;
    FromLive(o, live, r);
    o.lineWidth = box->lineWidth();
    o.midLineWidth = box->midLineWidth();
    o.frameShape = box->frameShape();
    o.state |= QStyle::State_Sunken;
    live->style()->drawPrimitive(QStyle::PE_Frame, &o, &p, live);
    frame = box->frameWidth();
  }
  constexpr int kDocumentMargin = 4;  // Qt's text documents keep as much
  const QRect inner = r.adjusted(frame + kDocumentMargin, frame + kDocumentMargin, -frame - kDocumentMargin, -frame);
  text.replace("\r\n", "\n");
  p.save();
  p.setClipRect(inner);
  p.setFont(live->font());
  p.setPen(live->palette().color(QPalette::Text));
  p.drawText(inner, static_cast<int>(Qt::AlignLeft | Qt::AlignTop), text);
  p.restore();
}

void PaintCheck(QPainter& p, QWidget* live, const QRect& r, const QString& caption, CheckState state) {
  QStyleOptionButton o;
  FromLive(o, live, r);
  o.text = caption;
  o.state |= state == CheckState::Checked  ? QStyle::State_On
             : state == CheckState::Grayed ? QStyle::State_NoChange
                                           : QStyle::State_Off;
  live->style()->drawControl(QStyle::CE_CheckBox, &o, &p, live);
}

void PaintCombo(QPainter& p, QWidget* live, const QRect& r, const QString& text, bool editable) {
  QStyleOptionComboBox o;
  FromLive(o, live, r);
  o.currentText = text;
  o.editable = editable;
  o.frame = true;
  o.subControls = QStyle::SC_All;
  live->style()->drawComplexControl(QStyle::CC_ComboBox, &o, &p, live);
  live->style()->drawControl(QStyle::CE_ComboBoxLabel, &o, &p, live);
}

// The live widget as it stands (a bevel, a button, a group box's frame),
// through a picture of its own: rendering straight into the grid's painter
// would place it off by its own position.
void PaintSnapshot(QPainter& p, QWidget* live, QPoint at, bool children) {
  QWidget::RenderFlags flags;
  if (children) flags |= QWidget::DrawChildren;
  if (live->autoFillBackground()) flags |= QWidget::DrawWindowBackground;
  const qreal dpr = live->devicePixelRatioF();
  QPixmap picture(live->size() * dpr);
  picture.setDevicePixelRatio(dpr);
  picture.fill(Qt::transparent);
  live->render(&picture, QPoint(), QRegion(), flags);
  p.drawPixmap(at, picture);
}

void PaintButtons(QPainter& p, QWidget* live, QPoint at) {
  for (QWidget* button : live->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!button->isHidden()) PaintSnapshot(p, button, at + button->pos(), true);
}

// A radio group: its box and title, then its items where the live ones stand.
void PaintRadios(QPainter& p, QWidget* live, QPoint at, int chosen) {
  if (auto* group = qobject_cast<QGroupBox*>(live)) {
    // The style places the title from the widget's own rectangle.
    p.save();
    p.translate(at);
    QStyleOptionGroupBox o;
    FromLive(o, live, live->rect());
    o.text = group->title();
    o.lineWidth = 1;
    o.midLineWidth = 0;
    o.textAlignment = group->alignment();
    o.textColor = live->palette().color(QPalette::WindowText);
    o.subControls = QStyle::SC_GroupBoxFrame;
    if (!o.text.isEmpty()) o.subControls |= QStyle::SC_GroupBoxLabel;
    live->style()->drawComplexControl(QStyle::CC_GroupBox, &o, &p, live);
    p.restore();
  } else {
    PaintSnapshot(p, live, at, false);
  }
  for (QRadioButton* radio : live->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
    if (radio->isHidden()) continue;
    QStyleOptionButton o;
    FromLive(o, radio, radio->geometry().translated(at));
    o.text = radio->text();
    o.state |= radio->property("morvo_item").toInt() == chosen ? QStyle::State_On : QStyle::State_Off;
    radio->style()->drawControl(QStyle::CE_RadioButton, &o, &p, radio);
  }
}

void PaintLabel(QPainter& p, Label& l, QWidget* live, const QRect& r, const QString& caption) {
  const QColor bg = ToQColor(l.Color);
  if (bg.isValid() && !l.Transparent) p.fillRect(r, bg);
  const Qt::Alignment align = ToQtAlignment(l.Alignment);
  p.save();
  p.setClipRect(r);
  p.setFont(live->font());
  p.setPen(live->palette().color(QPalette::WindowText));
  p.drawText(r, static_cast<int>(align | Qt::AlignTop) | Qt::TextShowMnemonic | (l.WordWrap ? Qt::TextWordWrap : 0),
             caption);
  p.restore();
}

// Paints a data-aware control showing the record of `view` into `r`;
// false for a control of another kind.
bool PaintDataControl(QPainter& p, Control& c, QWidget* live, const QRect& r, data::DataSet* view) {
  auto* fc = dynamic_cast<FieldControl*>(&c);
  if (!fc) return false;
  const data::Field* f = FieldIn(view, *fc);
  std::string text;
  if (EditText<Memo>(c, f, text)) {
    PaintMemo(p, live, r, ToQString(text));
    return true;
  }
  if (EditText<MaskEdit>(c, f, text) || EditText<DateEdit>(c, f, text) || EditText<NumEdit>(c, f, text)) {
    PaintEdit(p, live, r, ToQString(text));
    return true;
  }
  if (auto* t = dynamic_cast<DBText*>(&c)) {
    PaintLabel(p, *t, live, r, ButtonText(f ? f->DisplayText() : std::string()));
    return true;
  }
  if (auto* b = dynamic_cast<DBCheckBox*>(&c)) {
    PaintCheck(p, live, r, ButtonText(b->Caption), b->StateFor(f));
    return true;
  }
  if (auto* g = dynamic_cast<DBRadioGroup*>(&c)) {
    PaintRadios(p, live, r.topLeft(), g->IndexFor(f));
    return true;
  }
  if (auto* l = dynamic_cast<DBLookupComboBox*>(&c)) {
    const int i = f ? l->IndexOfKey(f->Value()) : -1;
    PaintCombo(p, live, r, i >= 0 && i < l->Items().Count() ? ToQString(l->Items()[i]) : QString(), false);
    return true;
  }
  if (auto* b = dynamic_cast<DBComboBox*>(&c)) {
    // A drop-down list shows only an item of its list.
    QString shown = f ? ToQString(f->Text()) : QString();
    if (b->Style == ComboStyle::DropDownList && b->Items().IndexOf(FromQString(shown)) < 0) shown.clear();
    PaintCombo(p, live, r, shown, b->Style == ComboStyle::DropDown);
    return true;
  }
  return false;
}

class CtrlGridWidget : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> paint;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (paint) paint(p);
  }
};

class CtrlGridMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    grid_ = new CtrlGridWidget(parent);
    grid_->paint = [this](QPainter& p) { Paint(p); };
    // Transparent: the grid paints the current panel beneath the live widgets.
    live_ = new QWidget(grid_);
    live_->setObjectName("live_panel");
    SetWidget(grid_);
  }
  QWidget* Container() const override { return live_; }
  void Update() override {
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    grid_->setAutoFillBackground(false);
    state_ = {};
    UpdateState();
  }
  void UpdateState() override {
    DBCtrlGrid* g = Grid();
    if (!g) return;
    const State now{g->TopRecord(), g->Record(), g->RecordCount(), FocusInside(*g)};
    std::vector<Look> looks = Looks();
    if (now == state_ && looks == looks_) return;
    const bool moved = now.top != state_.top || now.record != state_.record;
    state_ = now;
    looks_ = std::move(looks);
    if (moved) PlaceLive();
    grid_->update();
  }
  // Every panel has the grid's designed size shared out.
  Size Designed() const override {
    DBCtrlGrid* g = Grid();
    if (!g) return Size{};
    return Size{g->Width / Cols(), g->Height / Rows()};
  }
  void ArrangeChildren() override {
    PlaceLive();
    Mirror::ArrangeChildren();
  }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    Ref<DBCtrlGrid> g(Grid());
    if (!g) return true;
    const int panel = PanelAt(at->mapTo(grid_, e.position().toPoint()));
    const int record = panel < 0 ? -1 : g->TopRecord() + panel;
    Host().Input([g, record] {
      if (!g) return;
      if (record >= 0 && record < g->RecordCount())
        g->UserPickRecord(record);
      else
        g->UserClick();
    });
    return true;
  }
  Size Natural() const override {
    const Size panel = ChildMirrors().empty() ? Size{185, 41} : PreferredForChildren();
    return Size{panel.w * Cols(), panel.h * Rows()};
  }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  struct State {
    int top = -2;
    int record = -2;
    int count = -1;
    bool focused = false;
    friend bool operator==(const State&, const State&) = default;
  };
  // What the painted panels show of a control besides its record: code
  // that hides, moves or renames one changes every panel.
  struct Look {
    QRect at;
    bool shown = false;
    bool enabled = false;
    std::string caption;
    ui::Color color = colors::Default;
    friend bool operator==(const Look&, const Look&) = default;
  };
  std::vector<Look> Looks() const {
    std::vector<Look> looks;
    for (const Mirror* m : ChildMirrors()) {
      const Control* c = m->GetControl();
      const QWidget* w = m->Widget();
      if (c && w) looks.push_back({w->geometry(), !w->isHidden(), c->Enabled, c->Caption, c->Color});
    }
    return looks;
  }
  DBCtrlGrid* Grid() const { return dynamic_cast<DBCtrlGrid*>(GetControl()); }
  int Cols() const {
    DBCtrlGrid* g = Grid();
    return g ? std::max(1, g->ColCount()) : 1;
  }
  int Rows() const {
    DBCtrlGrid* g = Grid();
    return g ? std::max(1, g->RowCount()) : 1;
  }
  // Panels run left to right, then down.
  QRect PanelRect(int index) const {
    const int w = grid_->width() / Cols(), h = grid_->height() / Rows();
    return QRect((index % Cols()) * w, (index / Cols()) * h, w, h);
  }
  int PanelAt(QPoint pos) const {
    for (int i = 0; i < Cols() * Rows(); ++i)
      if (PanelRect(i).contains(pos)) return i;
    return -1;
  }
  // The panel of the current record, or the first one while there is none
  // (the controls stay where a person can reach them).
  int LivePanel() const {
    DBCtrlGrid* g = Grid();
    const int i = g ? g->PanelIndex() : -1;
    return i >= 0 && i < Cols() * Rows() ? i : 0;
  }
  void PlaceLive() {
    const QRect r = PanelRect(LivePanel());
    if (live_->geometry() != r) live_->setGeometry(r);
  }
  static bool FocusInside(DBCtrlGrid& g) {
    if (g.Focused()) return true;
    Form* f = g.ParentForm();
    WinControl* a = f ? f->ActiveControl() : nullptr;
    return a && a->Focused() && g.ContainsControl(a);
  }

  void Paint(QPainter& p) {
    DBCtrlGrid* g = Grid();
    if (!g) return;
    const QPalette& pal = grid_->palette();
    const QColor back = ToQColor(g->Color, pal, QPalette::Window);
    p.fillRect(grid_->rect(), back);
    // Painting reads the records through the system's text handlers; one
    // that fails leaves its panel blank rather than breaking the paint.
    for (int i = 0; i < Cols() * Rows(); ++i) {
      const int record = g->TopRecord() + i;
      if (record >= g->RecordCount()) continue;  // no record: an empty panel
      const QRect r = PanelRect(i);
      const bool current = record == g->Record();
      if (current) {
        // The selected colour: the highlight laid lightly over the panel.
        QColor sel = pal.color(QPalette::Highlight);
        sel.setAlpha(60);
        p.fillRect(r, sel);
      }
      PanelEdge(p, r, pal);
      if (current) {
        // The dotted focus frame, whatever the style does with its own.
        if (state_.focused) {
          p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
          p.setBrush(Qt::NoBrush);
          p.drawRect(r.adjusted(2, 2, -3, -3));
        }
        continue;  // the live widgets stand there
      }
      p.save();
      p.setClipRect(r.adjusted(1, 1, -1, -1));
      try {
        data::DataSet* view = g->RecordView(record);
        for (Mirror* m : ChildMirrors()) PaintChild(p, *m, r.topLeft(), view);
      } catch (...) {
      }
      p.restore();
    }
  }
  // The raised edge each panel has.
  static void PanelEdge(QPainter& p, const QRect& r, const QPalette& pal) {
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    p.setPen(pal.color(QPalette::Light));
    p.drawLine(x1, y1, x2, y1);
    p.drawLine(x1, y1, x1, y2);
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(x1, y2, x2, y2);
    p.drawLine(x2, y1, x2, y2);
  }
  // A control at `origin` + its place in the live panel: data-aware ones
  // show the record; the others look as their live widget does.
  static void PaintChild(QPainter& p, Mirror& m, QPoint origin, data::DataSet* view) {
    Control* c = m.GetControl();
    QWidget* w = m.Widget();
    if (!c || !w || !c->Visible || w->isHidden()) return;
    const QRect r(origin + w->pos(), w->size());
    if (PaintDataControl(p, *c, w, r, view)) return;
    if (auto* l = dynamic_cast<Label*>(c)) {
      PaintLabel(p, *l, w, r, ButtonText(l->Caption));  // as text, so it reads the same everywhere
      return;
    }
    const bool nested = !m.ChildMirrors().empty();
    PaintSnapshot(p, w, r.topLeft(), !nested);
    if (!nested) return;
    QWidget* box = m.Container();
    const QPoint inner = r.topLeft() + (box && box != w ? box->mapTo(w, QPoint(0, 0)) : QPoint());
    for (Mirror* k : m.ChildMirrors()) PaintChild(p, *k, inner, view);
  }

  CtrlGridWidget* grid_ = nullptr;
  QWidget* live_ = nullptr;
  State state_;
  std::vector<Look> looks_;
};

}  // namespace

std::unique_ptr<Mirror> MakeCtrlGridMirror(Control& c) {
  if (dynamic_cast<DBCtrlGrid*>(&c)) return std::make_unique<CtrlGridMirror>(c);
  return nullptr;
}

}  // namespace ui::qt
