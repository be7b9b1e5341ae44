// The clock every layer reads time from, so tests can run on virtual time.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/rtl/datetime.h"

namespace rtl {

class Clock {
 public:
  virtual ~Clock();
  virtual DateTime Now() const = 0;     // local wall time
  virtual int64_t NowMs() const = 0;    // monotonic milliseconds, arbitrary origin
  virtual void Sleep(int ms) = 0;
};

class RealClock : public Clock {
 public:
  DateTime Now() const override;
  int64_t NowMs() const override;
  void Sleep(int ms) override;
};

// Time moves only when told to. Safe to use from several threads.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(DateTime start);
  DateTime Now() const override;
  int64_t NowMs() const override;  // starts at 0
  void Advance(int64_t ms);        // moves both the wall and the monotonic time
  void SetNow(DateTime);           // moves the wall time only
  void Sleep(int ms) override;     // advances, never blocks

 private:
  mutable std::mutex mutex_;
  DateTime base_;
  int64_t since_base_ms_ = 0;
  int64_t mono_ms_ = 0;
};

// One per library. The clock passed in must outlive its use as the default;
// nullptr restores the real clock.
Clock& DefaultClock();
void SetDefaultClock(Clock*);

}  // namespace rtl
