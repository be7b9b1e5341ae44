/*
 * Supplies wall time and monotonic time, either from the system clocks or from a counter moved by
 * hand. The virtual clock keeps a start instant plus the milliseconds added since, so repeated
 * advances add up as integers and become a floating-point day only when read. The current default
 * is one atomic pointer, where null stands for the real clock.
 */
#include "platform/rtl/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace rtl {
namespace {

constexpr int64_t kDayMs = 86400000;

// Virtual time runs on a linear millisecond count so that a clock started at
// an encoded instant and advanced by whole units reads exactly what
// EncodeDateTime gives for the result.
int64_t ToLinearMs(DateTime dt) {
  double whole = std::trunc(dt.value);
  int64_t days = static_cast<int64_t>(whole);
  // The magnitude of the fraction is the time of day: -1.25 gives day -1 and 21600000 ms, a linear
  // -64800000.
  int64_t time = std::llround(std::fabs(dt.value - whole) * kDayMs);
  return days * kDayMs + time;
}

DateTime FromLinearMs(int64_t ms) {
  // Rounds toward minus infinity so the time is never negative: -64800000 gives day -1 and
  // 21600000 ms, which reads -1.25 again.
  int64_t days = ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
  int64_t time = ms - days * kDayMs;
  double fraction = static_cast<double>(time) / kDayMs;
  return DateTime{days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction};
}

std::atomic<Clock*>& CurrentClock() {
  static std::atomic<Clock*> current{nullptr};
  return current;
}

RealClock& TheRealClock() {
  static RealClock real;
  return real;
}

}  // namespace

Clock::~Clock() = default;

DateTime RealClock::Now() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  // A leap second can show as 60, which EncodeTime rejects, hence the cap at 59.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms % 1000));
}

int64_t RealClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void RealClock::Sleep(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

VirtualClock::VirtualClock(DateTime start) : base_(start) {}

DateTime VirtualClock::Now() const {
  std::lock_guard<std::mutex> g(mutex_);
  return FromLinearMs(ToLinearMs(base_) + since_base_ms_);
}

int64_t VirtualClock::NowMs() const {
  std::lock_guard<std::mutex> g(mutex_);
  return mono_ms_;
}

void VirtualClock::Advance(int64_t ms) {
  std::lock_guard<std::mutex> g(mutex_);
  since_base_ms_ += ms;
  mono_ms_ += ms;
}

void VirtualClock::SetNow(DateTime now) {
  std::lock_guard<std::mutex> g(mutex_);
  base_ = now;
  // Without this reset, earlier advances would be added to the new time.
  since_base_ms_ = 0;
}

void VirtualClock::Sleep(int ms) {
  if (ms > 0) Advance(ms);
}

Clock& DefaultClock() {
  // Acquire pairs with the release store, so a thread that sees the pointer also sees what was
  // written to the clock before it was installed.
  Clock* c = CurrentClock().load(std::memory_order_acquire);
  return c ? *c : TheRealClock();
}

void SetDefaultClock(Clock* clock) { CurrentClock().store(clock, std::memory_order_release); }

}  // namespace rtl
