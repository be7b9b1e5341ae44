/*
 * Checks that virtual time moves by exactly what is asked, that the default clock can be swapped
 * and restored, and that the real clock agrees with the C library.
 */
#include "platform/rtl/clock.h"

#include <chrono>
#include <ctime>

#include <gtest/gtest.h>

namespace rtl {
namespace {

TEST(VirtualClock, SleepAdvancesWithoutBlocking) {
  VirtualClock clock(EncodeDateTime(2024, 3, 5, 10, 0, 0));
  const auto real_start = std::chrono::steady_clock::now();
  clock.Sleep(10 * 3600 * 1000);  // ten virtual hours
  EXPECT_LT(std::chrono::steady_clock::now() - real_start, std::chrono::seconds(5));
  EXPECT_EQ(clock.NowMs(), 10 * 3600 * 1000);
  // Exact equality holds because 10:00 plus 36000000 ms is summed as integers before it becomes a
  // fraction of a day.
  EXPECT_EQ(clock.Now(), EncodeDateTime(2024, 3, 5, 20, 0, 0));
  clock.Sleep(0);
  clock.Sleep(-5);
  EXPECT_EQ(clock.NowMs(), 10 * 3600 * 1000);
}

TEST(VirtualClock, SetNowMovesOnlyTheWallTime) {
  VirtualClock clock(EncodeDate(2024, 3, 5));
  clock.Advance(1500);
  EXPECT_EQ(clock.NowMs(), 1500);
  // The 1500 ms already advanced must not carry into the new wall time.
  clock.SetNow(EncodeDateTime(2030, 1, 1, 8, 0, 0));
  EXPECT_EQ(clock.Now(), EncodeDateTime(2030, 1, 1, 8, 0, 0));
  EXPECT_EQ(clock.NowMs(), 1500);
  clock.Advance(60 * 1000);
  EXPECT_EQ(clock.Now(), EncodeDateTime(2030, 1, 1, 8, 1, 0));
}

TEST(DefaultClock, IsReplaceableAndRestoredByNull) {
  VirtualClock clock(EncodeDate(2024, 3, 5));
  SetDefaultClock(&clock);
  EXPECT_EQ(&DefaultClock(), &clock);
  EXPECT_EQ(Now(), EncodeDate(2024, 3, 5));
  // Also needed before the local clock is destroyed, since the default is a bare pointer to it.
  SetDefaultClock(nullptr);
  EXPECT_NE(dynamic_cast<RealClock*>(&DefaultClock()), nullptr);
}

TEST(RealClock, NowIsLocalTime) {
  RealClock clock;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime expected = EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
  // Within a few seconds either way of the C library's local time.
  EXPECT_NEAR(clock.Now().value, expected.value, 5.0 / 86400);
  int64_t a = clock.NowMs(), b = clock.NowMs();
  // Two reads may fall in the same millisecond, so equality is allowed.
  EXPECT_LE(a, b);
}

}  // namespace
}  // namespace rtl
