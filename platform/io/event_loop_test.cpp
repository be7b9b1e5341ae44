/*
 * Checks the loop's timing, ordering and re-entry on a virtual clock, so expected times are exact
 * and timers need no sleeping. Callbacks record what ran and at which clock time, and the tests
 * compare that record. The last three tests use real threads: there the loop has to wait in real
 * time for a call from outside, while the deadline is still counted on the virtual clock.
 */
#include "platform/io/event_loop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/thread.h"

namespace io {
namespace {

class EventLoopTest : public ::testing::Test {
 protected:
  // Declared before the loop, which keeps a reference to it: members are destroyed in reverse
  // order, so the clock outlives the loop.
  rtl::VirtualClock clock{rtl::DateTime{45000.5}};
  PollEventLoop loop{clock};
  std::vector<std::string> log;

  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(clock.NowMs())); }
};

TEST_F(EventLoopTest, TimersFireInDueOrderOnVirtualTime) {
  struct Row {
    int64_t a_interval, b_interval;
    bool a_repeat, b_repeat;
    int64_t run_ms;
    std::vector<std::string> expected;
  };
  // In the first row both timers fall due at 500, and the one added first goes first. In the
  // second, the one-shot fires at 100 and is gone, while the other goes on to 500; its next tick
  // at 750 lies past the 600 ms run.
  const Row rows[] = {
      {100, 250, true, true, 500, {"a@100", "a@200", "b@250", "a@300", "a@400", "a@500", "b@500"}},
      {100, 250, false, true, 600, {"a@100", "b@250", "b@500"}},
      {300, 300, true, false, 700, {"a@300", "b@300", "a@600"}},  // same due: created first fires first
      {0, 1000, false, false, 999, {"a@1"}},                      // below 1 ms counts as 1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.a_interval * 1000 + row.b_interval);
    rtl::VirtualClock c{rtl::DateTime{45000}};
    PollEventLoop l{c};
    std::vector<std::string> got;
    l.AddTimer(row.a_interval, [&] { got.push_back("a@" + std::to_string(c.NowMs())); }, row.a_repeat);
    l.AddTimer(row.b_interval, [&] { got.push_back("b@" + std::to_string(c.NowMs())); }, row.b_repeat);
    l.RunFor(row.run_ms);
    EXPECT_EQ(got, row.expected);
    EXPECT_EQ(c.NowMs(), row.run_ms);
  }
}

TEST_F(EventLoopTest, LateTickFiresOnceAndIsNotQueuedUp) {
  int ticks = 0;
  loop.AddTimer(1000, [&] { ++ticks; });
  // The tick due at 1000 is 2500 ms late. It fires once, and as 2000 has passed too, the next one
  // is set to 3500 + 1000 = 4500.
  clock.Advance(3500);
  loop.RunPending();
  loop.RunPending();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(loop.TimeoutMs(), 1000);  // the next tick counts from now
}

TEST_F(EventLoopTest, CallbacksChangeTimersWhileRunning) {
  EventLoop::Id self = 0;
  self = loop.AddTimer(100, [&] {
    Note("self");
    loop.RemoveTimer(self);  // a repeating timer that stops itself
    loop.AddTimer(50, [&] { Note("added"); }, false);
  });
  // A timer removed by another one of the same tick does not run.
  EventLoop::Id victim = 0;
  // All three timers fall due at 100 and run in order of creation, so this one removes the victim
  // just before its turn. The one-shots drop out by themselves, which leaves no timer at the end.
  loop.AddTimer(100, [&] { loop.RemoveTimer(victim); }, false);
  victim = loop.AddTimer(100, [&] { Note("victim"); });
  loop.RunFor(400);
  EXPECT_EQ(log, (std::vector<std::string>{"self@100", "added@150"}));
  EXPECT_EQ(loop.TimerCount(), 0u);
  loop.RemoveTimer(12345);  // unknown ids are ignored
}

TEST_F(EventLoopTest, NestedRunDoesNotRefireTheRunningTimer) {
  int ticks = 0;
  loop.AddTimer(100, [&] {
    ++ticks;
    // By now the timer's due time is already 200, so this inner pass at 100 finds nothing to fire.
    loop.RunPending();  // a handler that processes messages
  });
  loop.RunFor(100);
  EXPECT_EQ(ticks, 1);
}

TEST_F(EventLoopTest, PostedCallsRunInOrderAndMayPostMore) {
  loop.Post([&] {
    Note("first");
    loop.Post([&] { Note("third"); });
  });
  loop.Post([&] { Note("second"); });
  EXPECT_EQ(loop.TimeoutMs(), 0);
  // The call posted from inside the first one misses the batch being run, so this pass logs two
  // entries and the next pass logs the third.
  EXPECT_TRUE(loop.RunPending());
  EXPECT_EQ(log, (std::vector<std::string>{"first@0", "second@0"}));
  EXPECT_TRUE(loop.RunPending());
  EXPECT_EQ(log.back(), "third@0");
  EXPECT_FALSE(loop.RunPending());
  EXPECT_EQ(loop.TimeoutMs(), -1);
}

TEST_F(EventLoopTest, ExceptionLeavesTheLoopConsistent) {
  loop.Post([&] { throw std::runtime_error("posted"); });
  loop.Post([&] { Note("after"); });
  EXPECT_THROW(loop.RunPending(), std::runtime_error);
  EXPECT_TRUE(log.empty());
  loop.RunPending();
  EXPECT_EQ(log, (std::vector<std::string>{"after@0"}));

  int ticks = 0;
  loop.AddTimer(100, [&] {
    ++ticks;
    throw std::runtime_error("timer");
  });
  EXPECT_THROW(loop.RunFor(100), std::runtime_error);
  // The due time moved on before the throw, so the second run, from 100 to 200, meets the tick at
  // 200 and throws again.
  EXPECT_THROW(loop.RunFor(100), std::runtime_error);  // still scheduled, every 100 ms
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(clock.NowMs(), 200);
}

TEST_F(EventLoopTest, RunUntilStopsAsSoonAsDone) {
  int ticks = 0;
  loop.AddTimer(100, [&] { ++ticks; });
  EXPECT_TRUE(loop.RunUntil([&] { return ticks == 3; }, 10000));
  EXPECT_EQ(clock.NowMs(), 300);
  // The deadline is 300 + 250 = 550, and ticks at 400 and 500 bring the count to 5. The next tick,
  // at 600, is too late, so the clock stops on the deadline itself.
  EXPECT_FALSE(loop.RunUntil([&] { return ticks == 100; }, 250));
  EXPECT_EQ(clock.NowMs(), 550);
  EXPECT_EQ(ticks, 5);
}

TEST_F(EventLoopTest, WatchedDescriptorCallsBackUntilUnwatched) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  std::string got;
  int calls = 0;
  EventLoop::Id id = 0;
  auto watched = [&] {
    for (const pollfd& p : loop.PollSet())
      if (p.fd == fds[0]) return true;
    return false;
  };
  id = loop.WatchFd(fds[0], POLLIN, [&](int fd, short revents) {
    ++calls;
    EXPECT_TRUE(revents & POLLIN);
    loop.RunPending();  // re-entry does not call the busy watch again
    EXPECT_FALSE(watched()) << "a front end would wake for the busy watch's unread data";
    char buf[16];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
    // Six bytes are reached on the second call, so the watch removes itself while running. The
    // later "ghi" stays unread in the pipe and causes no third call.
    if (got.size() >= 6) loop.UnwatchFd(id);
  });
  EXPECT_FALSE(loop.RunPending());
  EXPECT_TRUE(watched());
  ASSERT_EQ(write(fds[1], "abc", 3), 3);
  EXPECT_TRUE(loop.RunPending());
  ASSERT_EQ(write(fds[1], "def", 3), 3);
  EXPECT_TRUE(loop.RunPending());
  ASSERT_EQ(write(fds[1], "ghi", 3), 3);
  EXPECT_FALSE(loop.RunPending());
  EXPECT_EQ(got, "abcdef");
  EXPECT_EQ(calls, 2);
  close(fds[0]);
  close(fds[1]);
}

class Worker : public rtl::Thread {
 public:
  explicit Worker(std::atomic<int>& ran_on_main) : rtl::Thread(true), ran_on_main_(ran_on_main) {}
  // Waits here, while the derived object still exists: Execute and the captured this must not
  // outlive it.
  ~Worker() override { WaitFor(); }

 protected:
  void Execute() override {
    // Stores 1 on the main thread and 2 on another, so the test can tell a call on the wrong
    // thread from one that has not run (0).
    Synchronize([this] { ran_on_main_ = rtl::IsMainThread() ? 1 : 2; });
  }

 private:
  std::atomic<int>& ran_on_main_;
};

TEST_F(EventLoopTest, WorkerSynchronizeRunsOnTheLoopThread) {
  std::atomic<int> ran{0};
  Worker worker(ran);
  worker.Start();
  // No timer exists, so RunUntil waits in real time for the worker before it lets the virtual
  // deadline pass.
  EXPECT_TRUE(loop.RunUntil([&] { return ran != 0; }, 60000));
  EXPECT_EQ(ran, 1);
}

class LateWorker : public rtl::Thread {
 public:
  LateWorker(std::atomic<bool>& go, std::atomic<int>& ran) : rtl::Thread(true), go_(go), ran_(ran) {}
  ~LateWorker() override { WaitFor(); }

 protected:
  void Execute() override {
    while (!go_) std::this_thread::yield();
    Synchronize([this] { ran_ = 1; });
  }

 private:
  std::atomic<bool>& go_;
  std::atomic<int>& ran_;
};

TEST_F(EventLoopTest, SynchronizeArrivingWhileTheLoopWaitsIsRunAtOnce) {
  std::atomic<bool> go{false};
  std::atomic<int> ran{0};
  LateWorker worker(go, ran);
  worker.Start();
  go = true;  // the call now comes while the loop waits for real
  EXPECT_TRUE(loop.RunUntil([&] { return ran != 0; }, 600000));
  // With no timers the clock can move in one way, straight to the deadline. A smaller value shows
  // that the call arrived before the real wait ran out.
  EXPECT_LT(clock.NowMs(), 600000);  // the wait ended with the call, not with the time
}

TEST_F(EventLoopTest, PostFromAnotherThreadWakesTheLoop) {
  std::atomic<bool> done{false};
  std::thread other([&] { loop.Post([&] { done = true; }); });
  // EXPECT rather than ASSERT, so a failure still reaches join(); destroying a joinable
  // std::thread would end the program.
  EXPECT_TRUE(loop.RunUntil([&] { return done.load(); }, 60000));
  other.join();
}

}  // namespace
}  // namespace io
