// Shared set-up of the window layer's tests: a virtual clock as the
// library's clock, an application on it and a scripted driver.
#pragma once

#include <gtest/gtest.h>

#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/scripted_driver.h"

namespace ui::testing {

class UiTest : public ::testing::Test {
 protected:
  struct DefaultClockScope {
    explicit DefaultClockScope(rtl::Clock* c) { rtl::SetDefaultClock(c); }
    ~DefaultClockScope() { rtl::SetDefaultClock(nullptr); }
  };

  rtl::VirtualClock clock{rtl::EncodeDateTime(2024, 3, 1, 8, 0, 0)};
  DefaultClockScope clock_scope{&clock};
  Application app;
  ScriptedDriver driver{app};
};

}  // namespace ui::testing
