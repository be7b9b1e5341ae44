/*
 * Holds what the mirrors share: copying a control's state onto its widget, placing child widgets,
 * and passing clicks to the model. For placing, each child mirror yields a layout item, Arrange
 * turns the items into boxes, and each box goes to the child with the same index. Clicks travel
 * the other way, through Host().Input, so Attach must have set the host before any arrive. The
 * helpers at the end convert captions, colours, alignments and fonts for Qt.
 */
#include "platform/ui/qt/mirror.h"

#include <QApplication>
#include <QMouseEvent>

#include "platform/ui/application.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {

MirrorHost::~MirrorHost() = default;

Mirror::Mirror(Control& control) : control_(&control) {}

Mirror::~Mirror() {
  // Mirrors go only once Qt's loop is back where they were dropped, so no
  // event is on its way to the widget. Qt frees the widgets inside with it;
  // a parent widget gone first has taken this one along already.
  delete widget_.data();
}

void Mirror::Attach(MirrorHost* host, Mirror* parent) {
  host_ = host;
  parent_ = parent;
}

void Mirror::Update() {
  if (Widget()) UpdateCommon(QPalette::Window, QPalette::WindowText);
}

Size Mirror::Natural() const {
  if (!children_.empty()) return PreferredForChildren();
  return Size{100, 21};
}

Size Mirror::Designed() const {
  Control* c = GetControl();
  return c ? Size{c->Width, c->Height} : Size{};
}

ui::Align Mirror::EffectiveAlign() const {
  Control* c = GetControl();
  return c ? c->Align() : ui::Align::None;
}

LayoutItem Mirror::Item() const {
  LayoutItem it;
  Control* c = GetControl();
  if (!c) {
    // A mirror whose control is gone still yields an item, only a hidden one, so items and
    // children_ keep matching indices.
    it.visible = false;
    return it;
  }
  it.align = EffectiveAlign();
  it.anchors = c->Anchors;
  it.model = Box{c->Left, c->Top, c->Width, c->Height};
  it.natural = Natural();
  it.auto_size = AutoSize();
  it.kind = Kind();
  it.visible = c->Visible;
  return it;
}

std::vector<LayoutItem> Mirror::ChildItems() const {
  std::vector<LayoutItem> items;
  items.reserve(children_.size());
  for (const Mirror* m : children_) items.push_back(m->Item());
  // A label that focuses a sibling stands beside it when the children flow.
  for (size_t i = 0; i < children_.size(); ++i) {
    // The buddy is stored as an index into this same list, so it holds only while the items stay
    // in the order of children_. A label whose field has another parent finds no match here and
    // gets none.
    auto* label = dynamic_cast<Label*>(children_[i]->GetControl());
    WinControl* field = label ? label->FocusControl() : nullptr;
    if (!field) continue;
    for (size_t j = 0; j < children_.size(); ++j)
      if (children_[j]->GetControl() == field) items[i].buddy = static_cast<int>(j);
  }
  return items;
}

Size Mirror::PreferredForChildren() const { return Preferred(ChildItems(), ChildInsets()); }

void Mirror::ArrangeChildren() {
  QWidget* box = Container();
  if (!box || children_.empty()) return;
  std::vector<Box> boxes = Arrange(ChildItems(), Size{box->width(), box->height()}, ChildInsets(), Designed());
  for (size_t i = 0; i < children_.size(); ++i) {
    QWidget* w = children_[i]->Widget();
    // A widget that sits in another parent is skipped, since its box is measured in this
    // container's coordinates.
    if (!w || w->parentWidget() != box) continue;
    const QRect r(boxes[i].x, boxes[i].y, std::max(boxes[i].w, 0), std::max(boxes[i].h, 0));
    // Setting an unchanged geometry is avoided. A real change of size makes Qt send the child a
    // resize event, which in turn arranges the child's own children.
    if (w->geometry() != r) w->setGeometry(r);
  }
}

bool Mirror::MousePress(QWidget*, QMouseEvent& e) {
  // Other buttons do nothing here, yet are reported as taken so that Qt does not act on them.
  if (e.button() != Qt::LeftButton) return true;
  Ref<Control> c(GetControl());
  Host().Input([c] {
    // The Ref is tested when the input runs, as the control may be gone by then.
    if (c) c->UserClick();
  });
  return true;
}

bool Mirror::MouseDoubleClick(QWidget*, QMouseEvent& e) {
  if (e.button() != Qt::LeftButton) return true;
  Ref<Control> c(GetControl());
  // The first click of the two has run already.
  Host().Input([this, c] {
    // The first click's handler may have hidden, disabled or freed the control, so all three are
    // checked before DblClick is dispatched.
    if (c && c->Showing() && c->EnabledInTree())
      Host().App().Dispatch(c.get(), [c] {
        if (c) c->DblClick();
      });
  });
  return true;
}

void Mirror::UpdateCommon(QPalette::ColorRole background, QPalette::ColorRole text) {
  Control* c = GetControl();
  QWidget* w = Widget();
  if (!c || !w) return;
  // isHidden tells whether the widget itself was hidden, whatever its parents do, so equal values
  // mean a mismatch: hidden while Visible is true, or the reverse. Testing isVisible instead would
  // misfire for controls on a hidden page.
  if (FollowsVisible() && w->isHidden() == c->Visible()) w->setVisible(c->Visible);
  if (w->isEnabled() != c->Enabled()) w->setEnabled(c->Enabled);
  const QFont f = ToQFont(c->Font);
  if (w->font() != f) w->setFont(f);

  // Starting from the application's palette, not the widget's own, lets a colour that returns to
  // the default drop the one set before.
  QPalette p = QApplication::palette(w);
  const QColor bg = ToQColor(c->Color);
  if (bg.isValid()) {
    p.setColor(background, bg);
    if (background == QPalette::Window) w->setAutoFillBackground(true);
  }
  const QColor fg = ToQColor(c->Font.Color);
  if (fg.isValid()) {
    // The Disabled group keeps its palette colour, so a disabled control with a coloured font
    // still looks disabled.
    p.setColor(QPalette::Active, text, fg);
    p.setColor(QPalette::Inactive, text, fg);
  }
  if (w->palette() != p) w->setPalette(p);

  bool hints = false;
  // One ShowHint, on the control or on any of its parents, is enough. With none the tip is
  // emptied, which also removes one shown earlier.
  for (const Control* x = c; x && !hints; x = x->Parent()) hints = x->ShowHint;
  const QString tip = hints ? ToQString(c->Hint) : QString();
  if (w->toolTip() != tip) w->setToolTip(tip);
}

// --- helpers ----------------------------------------------------------------

QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string FromQString(const QString& s) { return s.toStdString(); }

QString ButtonText(const std::string& caption) { return ToQString(caption); }

// Works through the caption once, escaping each character so that none is read as markup. "Save &&
// &Exit" gives one ampersand, then an underlined E. Only the first mark underlines; a later single
// "&", or one at the very end, is shown as it is.
QString RichCaption(const std::string& caption) {
  const QString s = ToQString(caption);
  QString out;
  bool marked = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
    if (ch == '&' && i + 1 < s.size()) {
      if (s[i + 1] == '&') {
        out += "&amp;";
        ++i;
        continue;
      }
      if (!marked) {
        marked = true;
        ++i;
        out += "<u>" + QString(s[i]).toHtmlEscaped() + "</u>";
        continue;
      }
    }
    if (ch == '\n')
      out += "<br>";
    else if (ch != '\r')
      out += QString(ch).toHtmlEscaped();
  }
  return out;
}

// Drops each "&" that has a character after it and keeps that character unexamined, so "A&&B &C"
// becomes "A&B C". A trailing "&" stays.
QString PlainCaption(const std::string& caption) {
  const QString s = ToQString(caption);
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

// An invalid QColor is the answer for "no colour of its own", and callers test isValid before
// using it. With the top bit set, the low byte picks a role from the application's current
// palette, and an unlisted one is invalid too. Otherwise red is the high byte of three: 0x336699
// gives 51, 102, 153.
QColor ToQColor(ui::Color c) {
  if (c == colors::Default) return QColor();
  if (c & 0x80000000u) {
    const QPalette p = QApplication::palette();
    switch (c & 0xFF) {
      case 0x05: return p.color(QPalette::Base);             // window background
      case 0x08: return p.color(QPalette::Text);             // window text
      case 0x0F: return p.color(QPalette::Button);           // button face
      case 0x12: return p.color(QPalette::ButtonText);
      case 0x0D: return p.color(QPalette::Highlight);
      case 0x0E: return p.color(QPalette::HighlightedText);
      case 0x10: return p.color(QPalette::Dark);             // button shadow
      case 0x14: return p.color(QPalette::Light);            // button highlight
      case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
      case 0x18: return p.color(QPalette::ToolTipBase);      // info background
      case 0x17: return p.color(QPalette::ToolTipText);
      default: return QColor();
    }
  }
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

QColor ToQColor(ui::Color c, const QPalette& palette, QPalette::ColorRole fallback) {
  const QColor q = ToQColor(c);
  return q.isValid() ? q : palette.color(fallback);
}

Qt::Alignment ToQtAlignment(ui::Alignment a) {
  switch (a) {
    case ui::Alignment::Right: return Qt::AlignRight;
    case ui::Alignment::Center: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

QFont ToQFont(const ui::Font& font) {
  QFont f(ToQString(font.Name));
  // Qt needs a point size above zero, so zero and negative sizes become 8.
  f.setPointSize(font.Size > 0 ? font.Size() : 8);
  f.setBold(Has(font.Style, FontStyle::Bold));
  f.setItalic(Has(font.Style, FontStyle::Italic));
  f.setUnderline(Has(font.Style, FontStyle::Underline));
  f.setStrikeOut(Has(font.Style, FontStyle::StrikeOut));
  return f;
}

}  // namespace ui::qt
