// The window timer: while Enabled with a positive Interval it fires
// OnTimer every Interval milliseconds of the application's loop clock, as
// an event of its own (through the dispatcher). Ticks come only while the
// loop runs (ProcessMessages, a modal run, a test's Wait); a late tick
// fires once. Changing Interval or Enabled restarts the count.
#pragma once

#include "platform/io/event_loop.h"
#include "platform/ui/component.h"
#include "platform/ui/keys.h"

namespace ui {

class Application;

class Timer : public Component {
 public:
  explicit Timer(Component* owner);
  ~Timer() override;
  std::string_view ClassName() const override { return "Timer"; }

  Property<bool> Enabled{this, "Enabled", true};
  Property<int> Interval{this, "Interval", 1000};
  NotifyEvent OnTimer;

 protected:
  void PropertyChanged(std::string_view name) override;

 private:
  void Arm();
  void Disarm();

  Ref<Application> app_;
  io::EventLoop* loop_ = nullptr;
  io::EventLoop::Id id_ = 0;
};

}  // namespace ui
