// Small plant-panel controls: an on/off switch, a lamp and a spin button.
#pragma once

#include <string_view>

#include "platform/ui/control.h"
#include "platform/ui/graphics.h"
#include "platform/ui/property.h"

namespace ui {

// An on/off switch. Every change of StateOn, by code or by a click, fires
// OnOn or OnOff after the change (and OnClick first when it is a click).
// A disabled switch ignores clicks but still turns over by code.
class Switch : public GraphicControl {
 public:
  explicit Switch(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Switch"; }
  Property<bool> StateOn{this, "StateOn", false};
  NotifyEvent OnOn;
  NotifyEvent OnOff;
  // A person's click: OnClick, then the switch turns over.
  bool UserClick() override;

 protected:
  void PropertyChanged(std::string_view name) override;
};

// A signal lamp: lit or dark, in its own colour when lit.
class Lamp : public GraphicControl {
 public:
  explicit Lamp(Component* owner) : GraphicControl(owner) {}
  std::string_view ClassName() const override { return "Lamp"; }
  Property<bool> Lit{this, "Lit", false};
  Property<ui::Color> LitColor{this, "LitColor", colors::Lime};
};

// Two arrow buttons, up and down; a person's click on either fires its event.
class SpinButton : public WinControl {
 public:
  explicit SpinButton(Component* owner) : WinControl(owner) {}
  bool TakesFocusOnClick() const override { return false; }
  std::string_view ClassName() const override { return "SpinButton"; }
  NotifyEvent OnUpClick;
  NotifyEvent OnDownClick;
  // False, doing nothing, when the control is not showing or not enabled.
  bool UserUpClick();
  bool UserDownClick();
};

}  // namespace ui
