// Mirror: the widget of one control, kept in step with the model.
//
// The renderer makes one mirror per control of a shown form (the built-in
// kinds, or a QtDriver::AddMirrorFactory factory's), calls Create once, then
// Update after every change notification of the control, UpdateState after
// every event (for what changes without one: the caret, the current cell),
// and ArrangeChildren when the container's children must be placed. A
// mirror only reads the model there; it changes the model only through
// operator input passed to MirrorHost::Input, so the model's rules decide.
//
// The widget belongs to the mirror (and to its parent widget in Qt's tree):
// a mirror whose control is gone or moved is dropped and its widget freed.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/qt/layout.h"

class QMouseEvent;
class QWheelEvent;

namespace ui {
class Application;
}

namespace ui::qt {

// What a mirror asks of the renderer.
class MirrorHost {
 public:
  virtual ~MirrorHost();
  // Runs operator input (the model's User* methods, or a Dispatch of a
  // control's own event), then brings every window up to date.
  virtual void Input(const std::function<void()>& fn) = 0;
  // The window's children are placed again at the next refresh.
  virtual void RequestLayout() = 0;
  virtual ui::Application& App() = 0;
};

class Mirror {
 public:
  explicit Mirror(Control& control);
  virtual ~Mirror();
  Mirror(const Mirror&) = delete;
  Mirror& operator=(const Mirror&) = delete;

  Control* GetControl() const { return control_.get(); }  // null once the control is gone
  QWidget* Widget() const { return widget_.data(); }

  // Makes the widget inside `parent`.
  virtual void Create(QWidget* parent) = 0;
  // Where the children's widgets go; null for a control that has none.
  virtual QWidget* Container() const { return nullptr; }
  // A child's widget was just made inside Container() (a page control
  // makes the page a tab).
  virtual void ChildCreated(Mirror& child) {}
  // Shows every property again.
  virtual void Update();
  // Shows what changes without a notification.
  virtual void UpdateState() {}

  // Placing. Natural: the size when the model gives none; Kind: how the
  // control takes part in a flow; ChildInsets: what the control keeps of
  // its bounds for itself when its children align; AutoSize: the natural
  // size wins over the model's; Designed: the size the model gives the
  // children's anchors (0 where none).
  virtual Size Natural() const;
  virtual FlowKind Kind() const { return FlowKind::Field; }
  virtual Insets ChildInsets() const { return {}; }
  virtual bool AutoSize() const { return false; }
  virtual Size Designed() const;
  // The alignment the control takes (a tool bar the model leaves unaligned
  // stands at the top, as the original runtime's did).
  virtual ui::Align EffectiveAlign() const;
  // Places the children's widgets inside Container().
  virtual void ArrangeChildren();
  // Whether the widget shows and hides with the control's Visible.
  virtual bool FollowsVisible() const { return true; }

  // Operator input that reached the widget or one inside it; true when the
  // mirror took it (Qt then never sees it).
  virtual bool MousePress(QWidget* at, QMouseEvent& e);
  virtual bool MouseDoubleClick(QWidget* at, QMouseEvent& e);
  // False lets Qt scroll.
  virtual bool Wheel(QWidget* at, QWheelEvent& e) { return false; }

  // The renderer's bookkeeping.
  void Attach(MirrorHost* host, Mirror* parent);
  Mirror* ParentMirror() const { return parent_; }
  const std::vector<Mirror*>& ChildMirrors() const { return children_; }
  std::vector<Mirror*>& MutableChildMirrors() { return children_; }
  // The box the last ArrangeChildren of the parent gave this widget.
  LayoutItem Item() const;

 protected:
  MirrorHost& Host() const { return *host_; }
  void SetWidget(QWidget* w) { widget_ = w; }
  // Visible, enabled, font, colours and hint, onto the widget. `background`
  // takes the control's Color, `text` its font colour.
  void UpdateCommon(QPalette::ColorRole background, QPalette::ColorRole text);
  // The children's layout items, in creation order, and their boxes.
  std::vector<LayoutItem> ChildItems() const;
  Size PreferredForChildren() const;

 private:
  Ref<Control> control_;
  QPointer<QWidget> widget_;
  MirrorHost* host_ = nullptr;
  Mirror* parent_ = nullptr;
  std::vector<Mirror*> children_;
};

// Helpers the mirrors share.
QString ToQString(const std::string& utf8);
std::string FromQString(const QString& s);
// A caption for Qt's buttons and tabs: "&" marks the accelerator in both.
QString ButtonText(const std::string& caption);
// A caption as rich text, the accelerator underlined ("&&" is one "&").
QString RichCaption(const std::string& caption);
// The caption without its accelerator mark, as plain text.
QString PlainCaption(const std::string& caption);
// A colour of the model; invalid for the control's default.
QColor ToQColor(ui::Color c);
// A colour of the model, or `palette`'s `fallback` for the default.
QColor ToQColor(ui::Color c, const QPalette& palette, QPalette::ColorRole fallback);
// A text alignment of the model, across.
Qt::Alignment ToQtAlignment(ui::Alignment a);
QFont ToQFont(const ui::Font& font);

}  // namespace ui::qt
