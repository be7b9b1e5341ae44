/*
 * Turns clicks on switches and spin buttons into events, refusing them while the control is hidden
 * or disabled.
 */
#include "platform/ui/switches.h"

#include "platform/ui/application.h"

namespace ui {

void Switch::PropertyChanged(std::string_view name) {
  GraphicControl::PropertyChanged(name);
  if (name != "StateOn") return;
  NotifyEvent& e = StateOn ? OnOn : OnOff;
  if (e) e(this);
}

bool Switch::UserClick() {
  if (!Showing() || !EnabledInTree()) return false;
  // A handler may free the switch, so the reference is tested before each step.
  Ref<Switch> self(this);
  Application::Current().Dispatch(this, [&] {
    if (self) Click();
    // The assignment reaches PropertyChanged, which fires OnOn or OnOff.
    if (self) StateOn = !StateOn;
  });
  return true;
}

namespace {
bool ClickArrow(SpinButton* b, NotifyEvent& e) {
  if (!b->Showing() || !b->EnabledInTree()) return false;
  Application::Current().Dispatch(b, [&] {
    if (e) e(b);
  });
  return true;
}
}  // namespace

bool SpinButton::UserUpClick() { return ClickArrow(this, OnUpClick); }
bool SpinButton::UserDownClick() { return ClickArrow(this, OnDownClick); }

}  // namespace ui
