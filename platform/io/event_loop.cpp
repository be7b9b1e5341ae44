/*
 * Runs posted calls, Synchronize calls, timers and descriptor callbacks on one thread, in passes.
 * RunPending makes one pass; RunFor, RunUntil and Run repeat it and, in between, either move a
 * virtual clock to the next due time or block in poll. Posted calls sit behind a mutex because
 * other threads add them; timers and watches have no lock and rely on staying on the loop's
 * thread. Callbacks may re-enter the loop or change its maps, so the runners look entries up again
 * before and after calling out.
 */
#include "platform/io/event_loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/rtl/thread.h"

namespace io {

EventLoop::~EventLoop() = default;

// The wake-up descriptor lives apart from the loop: a worker may still hold
// the Synchronize wake-up for a moment after the loop has gone.
struct PollEventLoop::Wake {
  int fd = -1;
  Wake() {
    fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  }
  ~Wake() { close(fd); }
  void Signal() const {
    uint64_t one = 1;
    ssize_t n = write(fd, &one, sizeof one);
    (void)n;  // a full counter still wakes the loop
  }
  void Drain() const {
    uint64_t value;
    ssize_t n = read(fd, &value, sizeof value);
    (void)n;
  }
};

PollEventLoop::PollEventLoop(rtl::Clock& clock, bool main_thread)
    : clock_(clock), main_thread_(main_thread), wake_(std::make_shared<Wake>()) {
  if (main_thread_) {
    // The hook holds a weak pointer: it does not keep the descriptor open once the loop has gone,
    // and lock() keeps it open while a signal is being written.
    std::weak_ptr<Wake> weak = wake_;
    rtl::SetSynchronizeWakeUp([weak] {
      if (auto w = weak.lock()) w->Signal();
    });
  }
}

PollEventLoop::~PollEventLoop() {
  if (main_thread_) rtl::SetSynchronizeWakeUp(nullptr);
}

bool PollEventLoop::IsVirtual() const { return dynamic_cast<rtl::VirtualClock*>(&clock_) != nullptr; }

void PollEventLoop::Advance(int64_t ms) {
  if (ms > 0) static_cast<rtl::VirtualClock&>(clock_).Advance(ms);
}

EventLoop::Id PollEventLoop::AddTimer(int64_t interval_ms, Callback fn, bool repeat) {
  if (interval_ms < 1) interval_ms = 1;
  Id id = next_id_++;
  Timer t;
  t.interval = interval_ms;
  t.due = clock_.NowMs() + interval_ms;
  t.repeat = repeat;
  t.fn = std::make_shared<Callback>(std::move(fn));
  timers_.emplace(id, std::move(t));
  return id;
}

void PollEventLoop::RemoveTimer(Id id) { timers_.erase(id); }

void PollEventLoop::Post(Callback fn) {
  {
    std::lock_guard<std::mutex> g(posted_mutex_);
    posted_.push_back(std::move(fn));
  }
  wake_->Signal();
}

EventLoop::Id PollEventLoop::WatchFd(int fd, short events, FdCallback fn) {
  Id id = next_id_++;
  Watch w;
  w.fd = fd;
  w.events = events;
  w.fn = std::make_shared<FdCallback>(std::move(fn));
  watches_.emplace(id, std::move(w));
  return id;
}

void PollEventLoop::UnwatchFd(Id id) { watches_.erase(id); }

bool PollEventLoop::RunPosted() {
  // Drained before the queue is taken: a call posted in between leaves its signal standing, at the
  // cost of one empty wake-up. The reverse order could swallow the signal of a call that is still
  // queued.
  wake_->Drain();
  std::vector<Callback> batch;
  {
    std::lock_guard<std::mutex> g(posted_mutex_);
    batch.swap(posted_);
  }
  // The lock is released by now, so a callback may itself Post; that call lands in posted_ and
  // waits for a later pass.
  for (size_t i = 0; i < batch.size(); ++i) {
    try {
      batch[i]();
    } catch (...) {
      // Calls behind the failing one stay queued, ahead of newer ones.
      std::lock_guard<std::mutex> g(posted_mutex_);
      posted_.insert(posted_.begin(), std::make_move_iterator(batch.begin() + i + 1),
                     std::make_move_iterator(batch.end()));
      if (!posted_.empty()) wake_->Signal();
      throw;
    }
  }
  return !batch.empty();
}

bool PollEventLoop::RunTimers() {
  const int64_t now = clock_.NowMs();
  std::vector<std::pair<int64_t, Id>> due;
  for (const auto& [id, t] : timers_)
    if (t.due <= now) due.emplace_back(t.due, id);
  // Pairs sort by due time, then by id; ids grow, so timers due together fire in order of
  // creation.
  std::sort(due.begin(), due.end());
  bool ran = false;
  for (const auto& [when, id] : due) {
    auto it = timers_.find(id);
    // An earlier callback may have removed this timer, or a nested pass may have fired it and
    // moved its due time on.
    if (it == timers_.end() || it->second.due > now) continue;
    // This copy keeps the callable alive if it removes its own timer while it runs.
    std::shared_ptr<Callback> fn = it->second.fn;
    if (it->second.repeat) {
      Timer& t = it->second;
      // Set before the call, so a nested pass does not fire the timer again and an exception
      // leaves it scheduled. With interval 1000 and due 1000, a pass at 1300 gives 2000 and keeps
      // the rhythm; a pass at 3500 finds 2000 already past and gives 4500.
      t.due += t.interval;
      if (t.due <= now) t.due = now + t.interval;
    } else {
      timers_.erase(it);
    }
    ran = true;
    if (*fn) (*fn)();
  }
  return ran;
}

bool PollEventLoop::RunWatches(int timeout_ms) {
  std::vector<pollfd> fds;
  std::vector<Id> ids;
  for (const auto& [id, w] : watches_) {
    if (w.busy) continue;
    fds.push_back(pollfd{w.fd, w.events, 0});
    ids.push_back(id);
  }
  if (fds.empty() && timeout_ms == 0) return false;
  // The wake-up goes last so that fds[i] and ids[i] stay paired; RunPosted drains it in the next
  // pass.
  fds.push_back(pollfd{wake_->fd, POLLIN, 0});
  int n = poll(fds.data(), fds.size(), timeout_ms);
  if (n <= 0) return false;
  // The wake-up counts as work: a posted or Synchronize call is waiting.
  bool ran = fds.back().revents != 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (fds[i].revents == 0) continue;
    auto it = watches_.find(ids[i]);
    if (it == watches_.end() || it->second.busy) continue;
    std::shared_ptr<FdCallback> fn = it->second.fn;
    it->second.busy = true;
    const Id id = ids[i];
    // Clears the flag on return and on exception alike. It searches by id again because the
    // callback may have erased the watch.
    struct Unbusy {
      PollEventLoop* loop;
      Id id;
      ~Unbusy() {
        auto w = loop->watches_.find(id);
        if (w != loop->watches_.end()) w->second.busy = false;
      }
    } unbusy{this, id};
    ran = true;
    if (*fn) (*fn)(fds[i].fd, fds[i].revents);
  }
  return ran;
}

bool PollEventLoop::RunPending() {
  bool ran = RunPosted();
  if (main_thread_ && rtl::CheckSynchronize()) ran = true;
  if (RunTimers()) ran = true;
  if (RunWatches(0)) ran = true;
  return ran;
}

int64_t PollEventLoop::NextDue() const {
  int64_t next = -1;
  for (const auto& [id, t] : timers_)
    if (next < 0 || t.due < next) next = t.due;
  return next;
}

int64_t PollEventLoop::TimeoutMs() const {
  {
    std::lock_guard<std::mutex> g(posted_mutex_);
    if (!posted_.empty()) return 0;
  }
  int64_t next = NextDue();
  if (next < 0) return -1;
  return std::max<int64_t>(0, next - clock_.NowMs());
}

std::vector<pollfd> PollEventLoop::PollSet() const {
  std::vector<pollfd> fds;
  // A watch whose callback is running (a modal window inside it runs a
  // nested loop) is left out, as RunWatches leaves it: its unread data would
  // wake the front end at once, again and again.
  for (const auto& [id, w] : watches_)
    if (!w.busy) fds.push_back(pollfd{w.fd, w.events, 0});
  fds.push_back(pollfd{wake_->fd, POLLIN, 0});
  return fds;
}

void PollEventLoop::WaitReal(int64_t ms) {
  int timeout = ms < 0 ? -1 : static_cast<int>(std::min<int64_t>(ms, 1 << 30));
  RunWatches(timeout);
}

void PollEventLoop::RunFor(int64_t ms) {
  const int64_t end = clock_.NowMs() + std::max<int64_t>(ms, 0);
  const bool virt = IsVirtual();
  for (;;) {
    // The pass comes before the end test, so RunFor(0) still makes one pass and a timer due
    // exactly at the end fires.
    RunPending();
    const int64_t now = clock_.NowMs();
    if (now >= end) return;
    if (TimeoutMs() == 0) continue;
    const int64_t next = NextDue();
    const int64_t target = next >= 0 && next < end ? next : end;
    if (virt)
      Advance(target - now);
    else
      WaitReal(target - now);
  }
}

bool PollEventLoop::RunUntil(const std::function<bool()>& done, int64_t timeout_ms) {
  const int64_t end = clock_.NowMs() + std::max<int64_t>(timeout_ms, 0);
  const bool virt = IsVirtual();
  for (;;) {
    bool ran = RunPending();
    if (done()) return true;
    const int64_t now = clock_.NowMs();
    if (now >= end) return false;
    if (ran || TimeoutMs() == 0) continue;
    const int64_t next = NextDue();
    const int64_t target = next >= 0 && next < end ? next : end;
    if (!virt) {
      WaitReal(target - now);
      continue;
    }
    // A real event earns another pass with the clock unmoved. If the wait ends empty, the clock
    // jumps to the deadline, and one more pass and check of done() follow.
    if (target == end && (!watches_.empty() || next < 0)) {
      // Nothing due in virtual time: give a real peer (a device on loopback,
      // a worker thread) a chance to answer before time runs out.
      if (RunWatches(real_wait_cap_ms_) || TimeoutMs() == 0) continue;
    }
    Advance(target - now);
  }
}

void PollEventLoop::Run() {
  quit_ = false;
  const bool virt = IsVirtual();
  while (!quit_) {
    if (RunPending()) continue;
    if (quit_) break;
    const int64_t timeout = TimeoutMs();
    if (timeout == 0) continue;
    // Without a timer the timeout is -1 and there is no time to jump to, so even a virtual loop
    // blocks until a descriptor or the wake-up reports.
    if (virt && timeout > 0)
      Advance(timeout);
    else
      WaitReal(timeout);
  }
}

void PollEventLoop::Quit() {
  quit_ = true;
  wake_->Signal();
}

}  // namespace io
