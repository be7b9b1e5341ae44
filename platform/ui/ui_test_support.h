// Shared set-up of the window layer's tests: a virtual clock as the
// library's clock, an application on it and a scripted driver.
#pragma once

#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_driver.h"

namespace ui::testing {

// Makes a clock the library's clock for the length of a scope.
struct DefaultClockScope {
  explicit DefaultClockScope(rtl::Clock* c) { rtl::SetDefaultClock(c); }
  ~DefaultClockScope() { rtl::SetDefaultClock(nullptr); }
  DefaultClockScope(const DefaultClockScope&) = delete;
  DefaultClockScope& operator=(const DefaultClockScope&) = delete;
};

class UiTest : public ::testing::Test {
 protected:
  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  DefaultClockScope clock_scope{&clock};
  Application app;
  ScriptedDriver driver{app};
};

}  // namespace ui::testing
