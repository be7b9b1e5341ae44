// The event loop of the user-interface thread: timers, posted calls and
// file-descriptor watches, timed by an rtl::Clock.
//
// EventLoop is the interface the window layer and the device code use; a
// graphical front end may implement it over its own loop. PollEventLoop is
// ours, built on poll(2). On a VirtualClock it never waits for real time:
// RunFor and RunUntil jump the clock from one due timer to the next, so tests
// see timers fire in a fixed order without sleeping.
//
// Threads: Post may be called from any thread; everything else belongs to
// the thread that runs the loop. Callbacks run on that thread, one at a time;
// a callback may add or remove timers and watches (its own included) and may
// run the loop again (ProcessMessages inside a handler). An exception thrown
// by a callback leaves the loop consistent and propagates to the caller of
// RunPending/RunFor/RunUntil/Run.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/clock.h"

namespace io {

class EventLoop {
 public:
  using Callback = std::function<void()>;
  using FdCallback = std::function<void(int fd, short revents)>;
  using Id = uint64_t;  // 0 is never a valid id

  virtual ~EventLoop();

  virtual rtl::Clock& Clock() = 0;

  // Fires fn interval_ms after now, then every interval_ms while `repeat`.
  // A tick that falls due while the loop is busy fires once, late; ticks are
  // never queued up. interval_ms below 1 counts as 1.
  virtual Id AddTimer(int64_t interval_ms, Callback fn, bool repeat = true) = 0;
  virtual void RemoveTimer(Id) = 0;  // unknown or finished ids are ignored

  // Queues fn for the loop's thread, in order. Safe from any thread; wakes a
  // loop that waits.
  virtual void Post(Callback fn) = 0;

  // Calls fn whenever poll(2) reports one of `events` (POLLIN, POLLOUT) or an
  // error on fd. The loop never closes fd.
  virtual Id WatchFd(int fd, short events, FdCallback fn) = 0;
  virtual void UnwatchFd(Id) = 0;

  // One pass without waiting: posted calls, the calls worker threads queued
  // with rtl::Thread::Synchronize, due timers, ready descriptors. True when
  // anything ran.
  virtual bool RunPending() = 0;

  // Runs for ms of the loop's clock, then returns.
  virtual void RunFor(int64_t ms) = 0;

  // Runs until done() is true (checked after every pass) or timeout_ms of the
  // loop's clock have passed; returns done(). Unlike RunFor it returns as
  // soon as done() holds.
  virtual bool RunUntil(const std::function<bool()>& done, int64_t timeout_ms) = 0;
};

class PollEventLoop : public EventLoop {
 public:
  // `clock` must outlive the loop. When `main_thread`, the loop runs the
  // library's Synchronize queue and installs itself as its wake-up.
  explicit PollEventLoop(rtl::Clock& clock, bool main_thread = true);
  ~PollEventLoop() override;
  PollEventLoop(const PollEventLoop&) = delete;
  PollEventLoop& operator=(const PollEventLoop&) = delete;

  rtl::Clock& Clock() override { return clock_; }
  Id AddTimer(int64_t interval_ms, Callback fn, bool repeat = true) override;
  void RemoveTimer(Id) override;
  void Post(Callback fn) override;
  Id WatchFd(int fd, short events, FdCallback fn) override;
  void UnwatchFd(Id) override;
  bool RunPending() override;
  void RunFor(int64_t ms) override;
  bool RunUntil(const std::function<bool()>& done, int64_t timeout_ms) override;

  // Runs until Quit; for a loop that is the whole program's.
  void Run();
  void Quit();  // from the loop's thread or from a posted call

  // For a front end that drives this loop from its own: how long it may wait
  // before the next RunPending (-1: no timer; 0: work is waiting), and the
  // descriptors to wait on, the wake-up descriptor included.
  int64_t TimeoutMs() const;
  std::vector<pollfd> PollSet() const;

  // Real milliseconds RunUntil on a virtual clock waits for descriptors,
  // posted calls and Synchronize calls when no timer falls due before its
  // deadline and a descriptor is watched or no timer exists at all: a device
  // peer on loopback or a worker thread still needs real time. Default 1000.
  void SetRealWaitCapMs(int ms) { real_wait_cap_ms_ = ms; }

  size_t TimerCount() const { return timers_.size(); }

 private:
  struct Timer {
    int64_t due = 0;
    int64_t interval = 0;
    bool repeat = false;
    std::shared_ptr<Callback> fn;
  };
  struct Watch {
    int fd = -1;
    short events = 0;
    std::shared_ptr<FdCallback> fn;
    bool busy = false;
  };
  struct Wake;

  bool RunPosted();
  bool RunTimers();
  bool RunWatches(int timeout_ms);
  int64_t NextDue() const;  // -1 when no timer
  bool IsVirtual() const;
  void Advance(int64_t ms);  // virtual clock only
  void WaitReal(int64_t ms);  // poll on the descriptors for up to ms

  rtl::Clock& clock_;
  bool main_thread_;
  std::shared_ptr<Wake> wake_;
  mutable std::mutex posted_mutex_;
  std::vector<Callback> posted_;
  std::map<Id, Timer> timers_;
  std::map<Id, Watch> watches_;
  Id next_id_ = 1;
  bool quit_ = false;
  int real_wait_cap_ms_ = 1000;
};

}  // namespace io
