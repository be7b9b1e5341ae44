/*
 * Keeps at most one event-loop registration per timer: a change of Enabled or Interval cancels the
 * old one before making another, and ticks reach OnTimer through the application's dispatcher.
 */
#include "platform/ui/timer.h"

#include "platform/ui/application.h"

namespace ui {

Timer::Timer(Component* owner) : Component(owner) {
  app_ = Application::CurrentOrNull();
  Arm();
}

Timer::~Timer() { Disarm(); }

void Timer::Disarm() {
  // loop_ comes from app_, so it is used only while app_ is set.
  if (id_ != 0 && app_) loop_->RemoveTimer(id_);
  id_ = 0;
}

void Timer::Arm() {
  Disarm();
  if (!Enabled || Interval <= 0 || !app_) return;
  loop_ = &app_->Loop();
  Ref<Timer> self(this);
  id_ = loop_->AddTimer(Interval, [self] {
    if (!self || !self->app_) return;
    self->app_->Dispatch(self.get(), [&] {
      if (self && self->OnTimer) self->OnTimer(self.get());
    });
  });
}

void Timer::PropertyChanged(std::string_view name) {
  if (name == "Enabled" || name == "Interval") Arm();
  Component::PropertyChanged(name);
}

}  // namespace ui
