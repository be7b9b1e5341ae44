// Mirrors of the plant-panel controls: the on/off switch as a checkable
// button, the lamp as a painted disc, the spin button as two arrows.
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/qt/mirror.h"
#include "platform/ui/qt/mirrors.h"
#include "platform/ui/switches.h"

namespace ui::qt {
namespace {

// Shows a Switch as a checkable push button. The model's StateOn decides what is seen: Update
// overwrites the button's own check mark and caption from it.
class SwitchMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    button_ = new QPushButton(parent);
    button_->setCheckable(true);
    SetWidget(button_);
  }
  void Update() override {
    auto* s = dynamic_cast<Switch*>(GetControl());
    // The cast gives null for a control of another type; the button then keeps what it last
    // showed.
    if (!s) return;
    button_->setChecked(s->StateOn);
    button_->setText(QString::fromUtf8(s->StateOn ? "Ligado" : "Desligado"));
    UpdateCommon(QPalette::Button, QPalette::ButtonText);
  }
  Size Natural() const override { return Size{75, 25}; }
  FlowKind Kind() const override { return FlowKind::Button; }

 private:
  // Null until Create runs, and Update dereferences it, so Create has to come first.
  QPushButton* button_ = nullptr;
};

class LampWidget : public QWidget {
 public:
  using QWidget::QWidget;
  // A plain field that Qt does not watch: a new value is seen only at the next paint, so whoever
  // sets it must also call update().
  QColor colour;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels come off so the one-pixel outline fits inside the widget: at 16 by 16 the disc is
    // 14 wide and starts at 1. The lower bound of 0 keeps a widget narrower than two pixels from
    // giving a negative diameter.
    const int d = std::max(0, std::min(width(), height()) - 2);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour);
    p.drawEllipse((width() - d) / 2, (height() - d) / 2, d, d);
  }
};

class LampMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    lamp_ = new LampWidget(parent);
    SetWidget(lamp_);
  }
  void Update() override {
    auto* l = dynamic_cast<Lamp*>(GetControl());
    if (!l) return;
    // An unlit lamp is dark grey whatever its LitColor, so a change of LitColor shows only while
    // Lit is set.
    lamp_->colour = l->Lit ? ToQColor(l->LitColor) : QColor(64, 64, 64);
    UpdateCommon(QPalette::Window, QPalette::WindowText);
    lamp_->update();
  }
  Size Natural() const override { return Size{16, 16}; }

 private:
  LampWidget* lamp_ = nullptr;
};

// Stacks two arrow buttons in a plain box. The box is the widget given to SetWidget, and the
// arrows are its Qt children, which go when it goes.
class SpinButtonMirror : public Mirror {
 public:
  using Mirror::Mirror;
  void Create(QWidget* parent) override {
    box_ = new QWidget(parent);
    auto* column = new QVBoxLayout(box_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    up_ = new QToolButton(box_);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(box_);
    down_->setArrowType(Qt::DownArrow);
    column->addWidget(up_);
    column->addWidget(down_);
    SetWidget(box_);
  }
  void Update() override { UpdateCommon(QPalette::Button, QPalette::ButtonText); }
  bool MousePress(QWidget* at, QMouseEvent& e) override {
    if (e.button() != Qt::LeftButton) return true;
    Ref<SpinButton> b(dynamic_cast<SpinButton*>(GetControl()));
    // A press on an arrow is decided by the arrow. A press on the box itself is decided by its
    // height: at 25 pixels the middle is 12.5, so y 12 means up and y 13 means down.
    const bool up = at == up_ || (at != down_ && e.position().y() < box_->height() / 2.0);
    // The direction is worked out beforehand and captured by value, so the callback touches
    // neither the event nor the widgets. The control is held through a Ref and tested again when
    // the callback runs.
    Host().Input([b, up] {
      if (!b) return;
      if (up)
        b->UserUpClick();
      else
        b->UserDownClick();
    });
    return true;
  }
  Size Natural() const override { return Size{20, 25}; }

 private:
  QWidget* box_ = nullptr;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

}  // namespace

// The first cast that fits picks the mirror. A control of another type gives null, which the
// caller has to expect.
std::unique_ptr<Mirror> MakeSwitchMirror(Control& c) {
  if (dynamic_cast<Switch*>(&c)) return std::make_unique<SwitchMirror>(c);
  if (dynamic_cast<Lamp*>(&c)) return std::make_unique<LampMirror>(c);
  if (dynamic_cast<SpinButton*>(&c)) return std::make_unique<SpinButtonMirror>(c);
  return nullptr;
}

}  // namespace ui::qt
