// Mirrors of the controls that show or hold others: labels, panels, group
// boxes, bevels, images, status bars, gauges, tool bars and their buttons,
// speed buttons, and the plain ones for kinds nobody knows.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "platform/ui/qt/mirrors.h"
#include "platform/ui/std_controls.h"

namespace ui::qt {
namespace {

// --- labels -------------------------------------------------------------------

class LabelMirror : public Mirror {
 public:
  using Mirror::Mirror;
  // Update and Natural use label_ without a check, so Create has to run before them. The other
  // mirrors here work the same way with their widgets.
  void Create(QWidget* parent) override {
    label_ = new QLabel(parent);
    // RichCaption supplies markup, so the format is fixed and not left for QLabel to guess from
    // each text.
    label_->setTextFormat(Qt::RichText);
    SetWidget(label_);
  }
  void Update() override {
    auto* l = dynamic_cast<Label*>(GetControl());
    if (!l) return;
    const QString text = RichCaption(l->Caption);
    // Update also runs for changes that leave the caption alone; the label's text is then not set
    // again.
    if (label_->text() != text) label_->setText(text);
    label_->setAlignment(ToQtAlignment(l->Alignment) | Qt::AlignTop);
    label_->setWordWrap(l->WordWrap);
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    // Comes after UpdateCommon so that Transparent has the last word on the background.
    if (l->Transparent) label_->setAutoFillBackground(false);
  }
  Size Natural() const override {
    const QSize s = label_->sizeHint();
    return Size{s.width(), s.height()};
  }
  // A label that wraps words never reports itself as sizing to its text, whatever its AutoSize
  // says, because its height depends on the width it is given.
  bool AutoSize() const override {
    auto* l = dynamic_cast<Label*>(GetControl());
    return l && l->AutoSize && !l->WordWrap;
  }
  FlowKind Kind() const override { return FlowKind::Label; }

 private:
  QLabel* label_ = nullptr;
};

// --- panels and boxes -----------------------------------------------------------

// A panel shows its caption in the middle of whatever it holds.
class PanelWidget : public QFrame {
 public:
  using QFrame::QFrame;
  QString caption;
  Qt::Alignment align = Qt::AlignCenter;

 protected:
  // The frame is drawn first and the caption over it, inside contentsRect, so the text keeps clear
  // of the border. TextShowMnemonic underlines the letter after an ampersand instead of showing
  // the ampersand.
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (caption.isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), static_cast<int>(align | Qt::AlignVCenter) | Qt::TextShowMnemonic, caption);
  }
};

int BevelWidth(BevelCut cut) { return cut == BevelCut::None ? 0 : 1; }

class PanelMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    panel_ = new PanelWidget(parent);
    SetWidget(panel_);
  }
  QWidget* Container() const override { return panel_; }
  void Update() override {
    auto* p = dynamic_cast<Panel*>(GetControl());
    if (!p) return;
    const BevelCut outer = p->BevelOuter, inner = p->BevelInner;
    // Each bevel that is not None adds one pixel: outer Raised with inner None gives 1, both set
    // gives 2. ChildInsets adds up the same sum, so the two must change together or children would
    // cover the frame.
    const int width = BevelWidth(outer) + BevelWidth(inner);
    if (width == 0) {
      panel_->setFrameStyle(QFrame::NoFrame);
    } else {
      // Only one look can be drawn, and the outer bevel wins. Outer Raised with inner Lowered
      // shows as a raised frame two pixels wide; the inner bevel decides only when the outer one
      // is None.
      const BevelCut look = outer != BevelCut::None ? outer : inner;
      panel_->setFrameStyle(QFrame::Panel | (look == BevelCut::Lowered ? QFrame::Sunken : QFrame::Raised));
      panel_->setLineWidth(width);
    }
    panel_->caption = ButtonText(p->Caption);
    panel_->align = ToQtAlignment(p->Alignment);
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    // caption and align are plain fields of the widget, so changing them repaints nothing without
    // this call.
    panel_->update();
  }
  Insets ChildInsets() const override {
    auto* p = dynamic_cast<Panel*>(GetControl());
    const int w = p ? BevelWidth(p->BevelOuter) + BevelWidth(p->BevelInner) : 0;
    return Insets{w, w, w, w};
  }
  // An empty panel has nothing to measure and takes a fixed size; otherwise the children decide.
  Size Natural() const override { return ChildMirrors().empty() ? Size{185, 41} : PreferredForChildren(); }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  PanelWidget* panel_ = nullptr;
};

class GroupBoxMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QGroupBox(parent);
    SetWidget(box_);
  }
  QWidget* Container() const override { return box_; }
  void Update() override {
    Control* c = GetControl();
    if (!c) return;
    box_->setTitle(ButtonText(c->Caption));
    UpdateCommon(QPalette::Window, QPalette::WindowText);
  }
  // The second inset leaves room for the title line: with a font 15 pixels high, children start 17
  // pixels down. It uses the widget's own font, so it follows a change of font.
  Insets ChildInsets() const override { return Insets{2, box_->fontMetrics().height() + 2, 2, 2}; }
  Size Natural() const override { return ChildMirrors().empty() ? Size{185, 105} : PreferredForChildren(); }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  QGroupBox* box_ = nullptr;
};

// Lines and boxes drawn in the button shadow and highlight colours.
class BevelWidget : public QWidget {
 public:
  using QWidget::QWidget;
  BevelShape shape = BevelShape::Box;
  BevelCut style = BevelCut::Lowered;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (shape == BevelShape::Spacer || style == BevelCut::None) return;
    QPainter p(this);
    const QColor dark = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // Lowered puts the dark colour first and the light one second; any other visible style swaps
    // them. The shapes below speak only of first and second and so serve both styles.
    const QColor first = style == BevelCut::Lowered ? dark : light;
    const QColor second = style == BevelCut::Lowered ? light : dark;
    // These are the last pixel column and row, not sizes: a widget 50 pixels wide has w = 49.
    const int w = width() - 1, h = height() - 1;
    // A line is two pixels thick, at y and y + 1. BottomLine therefore starts at h - 1: in a
    // height of 50 it covers rows 48 and 49. vline does the same with columns for RightLine.
    auto hline = [&](int y) {
      p.setPen(first);
      p.drawLine(0, y, w, y);
      p.setPen(second);
      p.drawLine(0, y + 1, w, y + 1);
    };
    auto vline = [&](int x) {
      p.setPen(first);
      p.drawLine(x, 0, x, h);
      p.setPen(second);
      p.drawLine(x + 1, 0, x + 1, h);
    };
    switch (shape) {
      case BevelShape::TopLine: hline(0); break;
      case BevelShape::BottomLine: hline(h - 1); break;
      case BevelShape::LeftLine: vline(0); break;
      case BevelShape::RightLine: vline(w - 1); break;
      // Two outlines, the second moved one pixel right and down. drawRect covers one pixel more
      // than the width it is given, so at a width of 50 the first spans columns 0 to 48 and the
      // second 1 to 49, just inside the widget.
      case BevelShape::Frame:
        p.setPen(first);
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(second);
        p.drawRect(1, 1, w - 1, h - 1);
        break;
      // Box, and any shape without a case above, gets single lines: top and left in the first
      // colour, bottom and right in the second.
      default:
        p.setPen(first);
        p.drawLine(0, 0, w, 0);
        p.drawLine(0, 0, 0, h);
        p.setPen(second);
        p.drawLine(0, h, w, h);
        p.drawLine(w, 0, w, h);
        break;
    }
  }
};

class BevelMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    bevel_ = new BevelWidget(parent);
    bevel_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    SetWidget(bevel_);
  }
  void Update() override {
    auto* b = dynamic_cast<Bevel*>(GetControl());
    if (!b) return;
    bevel_->shape = b->Shape;
    bevel_->style = b->Style;
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    bevel_->update();
  }
  Size Natural() const override { return Size{50, 50}; }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  BevelWidget* bevel_ = nullptr;
};

// --- pictures and progress --------------------------------------------------------

class ImageWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QPixmap pixmap;
  bool stretch = false, proportional = false, center = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (pixmap.isNull()) return;
    QPainter p(this);
    QSize s = pixmap.size();
    // Proportional alone only shrinks: a 200x100 picture in a 100x100 widget becomes 100x50, while
    // a 40x20 one keeps its size. With stretch as well, the small one grows to 100x50. Stretch
    // alone fills the widget and ignores the picture's ratio.
    if (stretch || (proportional && (s.width() > width() || s.height() > height())))
      s = proportional ? s.scaled(size(), Qt::KeepAspectRatio) : size();
    QPoint at(0, 0);
    // The 100x50 result in a 100x100 widget goes to (0, 25). A picture larger than the widget gets
    // a negative offset, so both sides are cut alike.
    if (center) at = QPoint((width() - s.width()) / 2, (height() - s.height()) / 2);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(at, s), pixmap);
  }
};

class ImageMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    image_ = new ImageWidget(parent);
    SetWidget(image_);
  }
  void Update() override {
    auto* i = dynamic_cast<Image*>(GetControl());
    if (!i) return;
    // Decoding is done only when the bytes differ from those last seen, since Update also runs for
    // other changes.
    if (i->Picture() != bytes_) {
      bytes_ = i->Picture();
      // Emptied first, so that bytes that cannot be decoded show nothing and not the former
      // picture.
      image_->pixmap = QPixmap();
      image_->pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes_.data()), static_cast<uint>(bytes_.size()));
    }
    image_->stretch = i->Stretch;
    image_->proportional = i->Proportional;
    image_->center = i->Center;
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    image_->update();
  }
  Size Natural() const override {
    // An empty picture takes no room where the window gives no sizes.
    return Size{image_->pixmap.width(), image_->pixmap.height()};
  }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  ImageWidget* image_ = nullptr;
  // The bytes that image_->pixmap was last loaded from, kept even when they were no picture, so
  // that they are not tried again on each Update.
  std::string bytes_;
};

class GaugeMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    bar_ = new QProgressBar(parent);
    bar_->setTextVisible(true);
    SetWidget(bar_);
  }
  void Update() override {
    auto* g = dynamic_cast<Gauge*>(GetControl());
    if (!g) return;
    // The upper end is never below the lower one: MinValue 10 with MaxValue 5 gives 10 to 10. The
    // clamp on the next line needs this order.
    bar_->setRange(g->MinValue, std::max(g->MinValue(), g->MaxValue()));
    // QProgressBar ignores a value outside its range and would keep showing the old one. With a
    // range of 0 to 100, a Progress of 120 shows as 100.
    bar_->setValue(std::clamp(g->Progress(), bar_->minimum(), bar_->maximum()));
    UpdateCommon(QPalette::Base, QPalette::Text);
  }
  Size Natural() const override { return Size{150, 20}; }

 private:
  QProgressBar* bar_ = nullptr;
};

// --- status bar -------------------------------------------------------------------

class StatusWidget : public QFrame {
 public:
  using QFrame::QFrame;
  // One panel of the bar, copied into Qt types so that painting does not go back to the control.
  struct Part {
    QString text;
    int width;
    Qt::Alignment align;
  };
  std::vector<Part> parts;
  QString simple;
  bool use_simple = false;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = rect().adjusted(2, 2, -2, -1);
    if (use_simple) {
      p.drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, simple);
      return;
    }
    int x = r.left();
    for (size_t i = 0; i < parts.size(); ++i) {
      const bool last = i + 1 == parts.size();
      // The last panel takes the rest of the bar and ignores its own width. In a bar 300 wide,
      // with panels of 100 and 50, the cells start at 2 and 102, and the second is 297 - 102 = 195
      // wide. The max gives 0 when the earlier panels already reach past the edge.
      const int w = last ? std::max(r.right() - x, 0) : parts[i].width;
      const QRect cell(x, r.top(), w, r.height());
      p.setPen(palette().color(QPalette::Dark));
      // Drawn a little narrower than the cell, which leaves a one-pixel gap before the next
      // panel's box.
      p.drawRect(cell.adjusted(0, 0, -2, -1));
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(cell.adjusted(3, 0, -4, 0), static_cast<int>(parts[i].align | Qt::AlignVCenter), parts[i].text);
      x += w;
    }
  }
};

class StatusBarMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    bar_ = new StatusWidget(parent);
    SetWidget(bar_);
  }
  QWidget* Container() const override { return bar_; }
  void Update() override {
    auto* s = dynamic_cast<StatusBar*>(GetControl());
    if (!s) return;
    bar_->use_simple = s->SimplePanel;
    bar_->simple = ToQString(s->SimpleText);
    // Rebuilt from scratch each time, so removed or reordered panels leave nothing behind.
    bar_->parts.clear();
    for (int i = 0; i < s->PanelCount(); ++i) {
      StatusPanel& p = s->Panels(i);
      bar_->parts.push_back({ToQString(p.Text), p.Width, ToQtAlignment(p.Alignment)});
    }
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    bar_->update();
  }
  // Six pixels more than the font's height, but at least 19: a font height of 15 gives 21, one of
  // 10 gives 19.
  Size Natural() const override { return Size{200, std::max(19, bar_->fontMetrics().height() + 6)}; }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  StatusWidget* bar_ = nullptr;
};

// --- tool bars --------------------------------------------------------------------

class ToolBarMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    bar_ = new QFrame(parent);
    SetWidget(bar_);
  }
  QWidget* Container() const override { return bar_; }
  void Update() override {
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    // The buttons show captions and flatness the bar decides.
    for (Mirror* m : ChildMirrors()) m->Update();
  }
  ui::Align EffectiveAlign() const override {
    Control* c = GetControl();
    // A bar that sits in the top left corner without an alignment is treated as docked to the top;
    // one placed anywhere else keeps the alignment the base class works out.
    if (c && c->Align == ui::Align::None && c->Left == 0 && c->Top == 0) return ui::Align::Top;
    return Mirror::EffectiveAlign();
  }
  Size Natural() const override {
    auto* t = dynamic_cast<ToolBar*>(GetControl());
    if (!t) return Size{};
    // As tall as its tallest control (a group box of page buttons).
    int w = 0, h = t->ButtonHeight + 6;
    for (Mirror* m : ChildMirrors()) {
      // Measured with the same ButtonSize that ArrangeChildren uses, so the bar's natural width
      // agrees with the places its buttons get. With a ButtonHeight of 22 the bar starts at 28
      // high, and a child 40 high raises it to 44.
      const Size s = ButtonSize(*m);
      w += s.w;
      h = std::max(h, s.h + 4);
    }
    return Size{w, h};
  }
  FlowKind Kind() const override { return FlowKind::Block; }
  // Buttons stand side by side from the left, in creation order.
  void ArrangeChildren() override {
    auto* t = dynamic_cast<ToolBar*>(GetControl());
    if (!t) return;
    int x = 0;
    for (Mirror* m : ChildMirrors()) {
      Control* c = m->GetControl();
      QWidget* w = m->Widget();
      // A hidden control is passed over before x moves on, so the next one closes the gap.
      if (!c || !w || !c->Visible) continue;
      const Size s = ButtonSize(*m);
      // Centred in the bar: 22 in a bar of 28 gives y = 3. A control taller than the bar starts at
      // 0 and is cut at the bottom only.
      const int y = std::max(0, (bar_->height() - s.h) / 2);
      w->setGeometry(x, y, s.w, s.h);
      x += s.w;
    }
  }

 private:
  Size ButtonSize(Mirror& m) const {
    auto* t = dynamic_cast<ToolBar*>(GetControl());
    Control* c = m.GetControl();
    if (!t || !c) return Size{};
    if (auto* b = dynamic_cast<ToolButton*>(c)) {
      // A separator keeps its own width only when that is above 0 and below ButtonWidth; otherwise
      // it is 8 wide. With a ButtonWidth of 23, a width of 10 stays and one of 23 becomes 8.
      if (b->Style == ToolButtonStyle::Separator || b->Style == ToolButtonStyle::Divider)
        return Size{c->Width > 0 && c->Width < t->ButtonWidth ? c->Width() : 8, t->ButtonHeight};
      // Buttons with captions are as wide as the widest caption needs, as
      // the original tool bar made them.
      int widest = 0;
      // Goes through all tool buttons of the bar, each measured in its own font, so one long
      // caption widens the others too and they stay equally wide.
      for (Mirror* other : ChildMirrors())
        if (auto* ob = dynamic_cast<ToolButton*>(other->GetControl()); ob && other->Widget())
          widest = std::max(widest, other->Widget()->fontMetrics().horizontalAdvance(PlainCaption(ob->Caption)));
      // A widest caption of 50 gives 64 where ButtonWidth is 23. Without captions nothing is added
      // and ButtonWidth stands.
      return Size{std::max<int>(t->ButtonWidth, widest > 0 ? widest + 14 : 0), t->ButtonHeight};
    }
    // Other controls on the bar keep the width and height they were given; each one that is not
    // positive is taken from the natural size by itself.
    const Size n = m.Natural();
    Size s{c->Width > 0 ? c->Width() : n.w, c->Height > 0 ? c->Height() : n.h};
    // A speed button on the bar shows its whole caption; the old screens'
    // glyphs and fonts fitted their widths, ours may not.
    if (dynamic_cast<SpeedButton*>(c)) s.w = std::max(s.w, n.w);
    return s;
  }
  QFrame* bar_ = nullptr;
};

class ToolButtonWidget : public QToolButton {
 public:
  using QToolButton::QToolButton;
  ToolButtonStyle style = ToolButtonStyle::Button;

 protected:
  // A separator paints nothing and is just a space. A divider paints a groove of a dark and a
  // light line: at a width of 8 they stand at columns 4 and 5, two pixels short of the top and
  // bottom. Other styles are left to Qt.
  void paintEvent(QPaintEvent* e) override {
    if (style == ToolButtonStyle::Separator) return;
    if (style == ToolButtonStyle::Divider) {
      QPainter p(this);
      const int x = width() / 2;
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(x, 2, x, height() - 3);
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(x + 1, 2, x + 1, height() - 3);
      return;
    }
    QToolButton::paintEvent(e);
  }
};

class ToolButtonMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    button_ = new ToolButtonWidget(parent);
    // Without focus of its own, a click on the button does not take the focus from the control
    // being edited.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SetWidget(button_);
  }
  void Update() override {
    auto* b = dynamic_cast<ToolButton*>(GetControl());
    if (!b) return;
    // Null when the button does not stand on a tool bar; it is then drawn flat.
    auto* bar = dynamic_cast<ToolBar*>(b->Parent());
    button_->style = b->Style;
    // Without image lists the caption is all there is to show.
    button_->setText(ButtonText(b->Caption));
    button_->setAutoRaise(!bar || bar->Flat);
    // Qt ignores setChecked on a button that is not checkable, so a pressed button is made
    // checkable whatever its style, and this has to come before setChecked.
    button_->setCheckable(b->Style == ToolButtonStyle::Check || b->Down);
    button_->setChecked(b->Down);
    UpdateCommon(QPalette::Button, QPalette::ButtonText);
    button_->update();
  }
  Size Natural() const override {
    auto* bar = dynamic_cast<ToolBar*>(GetControl() ? GetControl()->Parent() : nullptr);
    if (bar) return Size{bar->ButtonWidth, bar->ButtonHeight};
    const QSize s = button_->sizeHint();
    return Size{std::max(23, s.width()), std::max(22, s.height())};
  }
  FlowKind Kind() const override { return FlowKind::Button; }

 private:
  ToolButtonWidget* button_ = nullptr;
};

class SpeedButtonMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    button_ = new QToolButton(parent);
    button_->setFocusPolicy(Qt::NoFocus);
    SetWidget(button_);
  }
  void Update() override {
    auto* b = dynamic_cast<SpeedButton*>(GetControl());
    if (!b) return;
    button_->setText(ButtonText(b->Caption));
    // As with pictures, the glyph is decoded only when its bytes change, and the icon is replaced
    // even by an empty one, so that an old glyph does not stay.
    if (b->Glyph() != glyph_) {
      glyph_ = b->Glyph();
      // Bytes that are no picture show none.
      QPixmap pm;
      if (!glyph_.empty())
        pm.loadFromData(reinterpret_cast<const uchar*>(glyph_.data()), static_cast<uint>(glyph_.size()));
      button_->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
      // The icon size follows the picture, so that Qt does not scale the glyph down to its default
      // icon size.
      if (!pm.isNull()) button_->setIconSize(pm.size());
    }
    const bool icon = !button_->icon().isNull();
    const bool text = !b->Caption().empty();
    // Qt's button styles have no text above the icon, so GlyphBottom is shown like GlyphTop, with
    // the text underneath. Without both an icon and a caption only the one present is shown, and a
    // button with neither counts as text only.
    if (icon && text)
      button_->setToolButtonStyle(b->Layout == ButtonLayout::GlyphTop || b->Layout == ButtonLayout::GlyphBottom
                                      ? Qt::ToolButtonTextUnderIcon
                                      : Qt::ToolButtonTextBesideIcon);
    else
      button_->setToolButtonStyle(icon ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    // On a tool bar the button is flat even when its own Flat is off.
    button_->setAutoRaise(b->Flat || dynamic_cast<ToolBar*>(b->Parent()));
    button_->setCheckable(b->GroupIndex != 0 || b->Down);
    button_->setChecked(b->Down);
    UpdateCommon(QPalette::Button, QPalette::ButtonText);
  }
  Size Natural() const override {
    const QSize s = button_->sizeHint();
    return Size{std::max(23, s.width()), std::max(22, s.height())};
  }
  FlowKind Kind() const override { return FlowKind::Button; }

 private:
  QToolButton* button_ = nullptr;
  // The bytes last decoded into the icon, to be compared on the next Update.
  std::string glyph_;
};

// --- kinds nobody knows -----------------------------------------------------------

// A control of a kind without a mirror of its own: its text ("Text" when it
// has one, else the caption) on a plain widget.
class PlainMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    label_ = new QLabel(parent);
    // Plain format, so that text with angle brackets shows as written and is not read as markup.
    label_->setTextFormat(Qt::PlainText);
    SetWidget(label_);
  }
  void Update() override {
    Control* c = GetControl();
    if (!c) return;
    // An empty "Text" still counts as having one: the caption is used only when the control does
    // not know the property at all.
    std::optional<std::string> text = c->GetTextProperty("Text");
    label_->setText(text ? ToQString(*text) : PlainCaption(c->Caption));
    UpdateCommon(QPalette::Window, QPalette::WindowText);
  }
  Size Natural() const override {
    const QSize s = label_->sizeHint();
    // The lower bounds keep a control without any text visible.
    return Size{std::max(s.width(), 64), std::max(s.height(), 21)};
  }

 private:
  QLabel* label_ = nullptr;
};

// A windowed control of a kind without a mirror of its own (a frame): a
// plain container.
class ContainerMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QWidget(parent);
    SetWidget(box_);
  }
  QWidget* Container() const override { return box_; }
  void Update() override { UpdateCommon(QPalette::Window, QPalette::WindowText); }
  Size Natural() const override { return ChildMirrors().empty() ? Size{185, 41} : PreferredForChildren(); }
  FlowKind Kind() const override { return FlowKind::Block; }

 private:
  QWidget* box_ = nullptr;
};

}  // namespace

// The first match decides, and a dynamic_cast also matches derived classes. The WinControl test
// has to stay behind the specific kinds, or a windowed kind among them would get only a plain
// container. The last line takes whatever is left, so the result is never null; a new kind goes
// above the WinControl test.
std::unique_ptr<Mirror> MakeBasicMirror(Control& c) {
  if (dynamic_cast<Label*>(&c)) return std::make_unique<LabelMirror>(c);
  if (dynamic_cast<Panel*>(&c)) return std::make_unique<PanelMirror>(c);
  if (dynamic_cast<GroupBox*>(&c)) return std::make_unique<GroupBoxMirror>(c);
  if (dynamic_cast<Bevel*>(&c)) return std::make_unique<BevelMirror>(c);
  if (dynamic_cast<Image*>(&c)) return std::make_unique<ImageMirror>(c);
  if (dynamic_cast<Gauge*>(&c)) return std::make_unique<GaugeMirror>(c);
  if (dynamic_cast<StatusBar*>(&c)) return std::make_unique<StatusBarMirror>(c);
  if (dynamic_cast<ToolBar*>(&c)) return std::make_unique<ToolBarMirror>(c);
  if (dynamic_cast<ToolButton*>(&c)) return std::make_unique<ToolButtonMirror>(c);
  if (dynamic_cast<SpeedButton*>(&c)) return std::make_unique<SpeedButtonMirror>(c);
  if (dynamic_cast<WinControl*>(&c)) return std::make_unique<ContainerMirror>(c);
  return std::make_unique<PlainMirror>(c);
}

}  // namespace ui::qt
