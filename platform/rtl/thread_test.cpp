/*
 * Runs real worker threads against the main thread's call queue to pin down how synchronized
 * calls, waiting, termination and self-deletion behave, then checks the critical section. A worker
 * hands over a call and waits until the main thread has run it, so a test has to serve the queue
 * through MainLoop, WaitFor, CheckSynchronize or ServeSynchronizeUntil. Results go into locals
 * captured by reference, so a test waits for its worker before reading what the worker itself
 * wrote.
 */
#include "platform/rtl/thread.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

// Plays the main thread's event loop: sleeps on the wake-up Synchronize
// rings, runs the queue, until a condition set by a synchronized call holds.
class MainLoop {
 public:
  // The callback holds this, so the destructor unregisters it before the mutex and condition
  // variable go away.
  MainLoop() {
    SetSynchronizeWakeUp([this] {
      {
        std::lock_guard<std::mutex> g(mutex_);
        woken_ = true;
      }
      cv_.notify_all();
    });
  }
  ~MainLoop() { SetSynchronizeWakeUp(nullptr); }

  template <class Done>
  void RunUntil(Done done) {
    // The condition is tested on the main thread between queue runs, so flags set inside
    // synchronized calls need no lock.
    while (!done()) {
      {
        std::unique_lock<std::mutex> lk(mutex_);
        // The flag keeps a ring that came before the wait and filters out spurious wake-ups.
        cv_.wait(lk, [&] { return woken_; });
        // Cleared before the queue runs: a ring during CheckSynchronize sets it again, and the
        // next pass does not sleep.
        woken_ = false;
      }
      // Called with the mutex released, since a worker ringing meanwhile needs it.
      CheckSynchronize();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

class Worker : public Thread {
 public:
  // Set it before Start; calling an empty std::function throws std::bad_function_call.
  std::function<void(Worker&)> body;
  using Thread::Synchronize;

 protected:
  void Execute() override { body(*this); }
};

TEST(Thread, SynchronizeRunsOnTheMainThread) {
  ASSERT_TRUE(IsMainThread());
  MainLoop loop;
  const auto main_id = std::this_thread::get_id();
  // worker_saw_main starts true so that a body that never ran fails the test.
  bool ran = false, on_main = false, worker_saw_main = true;
  Worker w;
  w.body = [&](Worker& self) {
    worker_saw_main = IsMainThread();
    self.Synchronize([&] {
      on_main = std::this_thread::get_id() == main_id;
      ran = true;
    });
  };
  w.Start();
  loop.RunUntil([&] { return ran; });
  // ran only proves that the call was served; the worker may still be inside Execute, so Finished
  // needs this wait.
  w.WaitFor();
  EXPECT_TRUE(on_main);
  EXPECT_FALSE(worker_saw_main);
  EXPECT_TRUE(w.Finished());
}

TEST(Thread, ExceptionsInTheCallComeBackToTheWorker) {
  MainLoop loop;
  std::string caught;
  bool done = false;
  Worker w;
  w.body = [&](Worker& self) {
    try {
      self.Synchronize([] { throw EDatabaseError("tabela bloqueada"); });
    } catch (const EDatabaseError& e) {
      caught = e.Message();
    }
    // caught is written on the worker, so the loop polls done instead, which is set on the main
    // thread.
    self.Synchronize([&] { done = true; });
  };
  w.Start();
  loop.RunUntil([&] { return done; });
  w.WaitFor();
  EXPECT_EQ(caught, "tabela bloqueada");
}

TEST(Thread, WaitForOnTheMainThreadRunsQueuedCalls) {
  // Without the loop running, WaitFor itself must serve the worker's call.
  int value = 0;
  Worker w;
  w.body = [&](Worker& self) {
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { ++value; });
  };
  w.Start();
  w.WaitFor();
  EXPECT_EQ(value, 3);
}

TEST(Thread, OnTerminateRunsOnTheMainThreadAfterExecute) {
  const auto main_id = std::this_thread::get_id();
  bool executed = false, terminate_saw_executed = false, on_main = false;
  Worker w;
  w.body = [&](Worker&) { executed = true; };
  w.OnTerminate = [&] {
    // Copies the flag at the moment of the callback; checking executed after WaitFor would not
    // prove the order.
    terminate_saw_executed = executed;
    on_main = std::this_thread::get_id() == main_id;
  };
  w.Start();
  w.WaitFor();
  EXPECT_TRUE(terminate_saw_executed);
  EXPECT_TRUE(on_main);
}

TEST(Thread, FreeOnTerminateDeletesTheObject) {
  struct SelfFreeing : Thread {
    std::promise<void>* destroyed;
    ~SelfFreeing() override { destroyed->set_value(); }
    void Execute() override {}
  };
  MainLoop loop;
  std::promise<void> destroyed;
  bool terminated = false;
  auto* t = new SelfFreeing;
  t->destroyed = &destroyed;
  t->FreeOnTerminate = true;
  t->OnTerminate = [&] { terminated = true; };
  t->Start();
  loop.RunUntil([&] { return terminated; });
  // OnTerminate comes before the deletion, so the loop ending does not yet mean the destructor has
  // run.
  destroyed.get_future().wait();  // ASan reports a leak if it never happens
}

// A self-freeing thread is joined, never left detached: once joined, its
// system thread is gone, so a library unloaded after LibExit runs no more code.
TEST(Thread, ASelfFreeingThreadIsJoinedNotLeftRunning) {
  // Linux lists one directory here per live thread of the process.
  auto tasks = [] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) n += e.is_directory();
    return n;
  };
  struct SelfFreeing : Thread {
    void Execute() override {}
  };
  // Joins threads left by earlier tests, which would otherwise make the count below 2 instead of
  // 1.
  JoinEndedThreads();
  const size_t before = tasks();
  auto* t = new SelfFreeing;
  t->FreeOnTerminate = true;
  t->Start();
  // The bounded spin turns a thread that never ends into a failed assertion rather than a hang.
  for (int i = 0; i < 100000000 && EndedThreadsToJoin() == 0; ++i) std::this_thread::yield();
  ASSERT_EQ(EndedThreadsToJoin(), 1u);
  JoinEndedThreads();
  EXPECT_EQ(EndedThreadsToJoin(), 0u);
  EXPECT_EQ(tasks(), before);
}

TEST(Thread, TerminateIsPolledByExecute) {
  std::promise<void> running;
  Worker w;
  w.body = [&](Worker& self) {
    running.set_value();
    while (!self.Terminated()) std::this_thread::yield();
  };
  w.Start();
  // Once running is set the body can leave only through Terminated, so the Finished check below
  // cannot race.
  running.get_future().wait();
  EXPECT_FALSE(w.Finished());
  w.Terminate();
  w.WaitFor();
  EXPECT_TRUE(w.Terminated());
  EXPECT_TRUE(w.Finished());
}

TEST(Thread, NotSuspendedStartsAtTheNextCheckSynchronize) {
  bool ran = false;
  {
    struct Eager : Thread {
      bool* ran;
      // The base constructor runs before ran is set, so a start made inside it would be too early.
      explicit Eager(bool* r) : Thread(false), ran(r) {}
      // Waits here because Execute uses a member of the derived class, which is gone by the time
      // the base destructor runs.
      ~Eager() override { WaitFor(); }
      void Execute() override { *ran = true; }
    } eager(&ran);
    EXPECT_TRUE(CheckSynchronize());  // the deferred start
    eager.WaitFor();
    EXPECT_TRUE(ran);
  }
  // Destroyed before the loop ran: the queued start must not touch it.
  {
    struct Eager : Thread {
      explicit Eager() : Thread(false) {}
      void Execute() override {}
    } gone;
  }
  CheckSynchronize();
}

TEST(Thread, EscapedExceptionIsKeptAndStartTwiceRefused) {
  Worker w;
  w.body = [](Worker&) { throw Exception("falha na leitura"); };
  w.Start();
  // Refused whether or not the first run has already ended.
  EXPECT_THROW(w.Start(), Exception);
  w.WaitFor();
  ASSERT_TRUE(w.FatalException());
  try {
    std::rethrow_exception(w.FatalException());
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "falha na leitura");
  }
}

TEST(Thread, SynchronizeOnTheMainThreadRunsAtOnce) {
  Worker w;  // never started
  bool ran = false;
  w.Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
  // The call ran inline and was never queued, so there is nothing left to serve.
  EXPECT_FALSE(CheckSynchronize());
}

TEST(Thread, ServeSynchronizeUntilRunsCallsUntilTheConditionHolds) {
  std::atomic<int> left{2};
  std::vector<std::string> ran;
  auto* a = new Worker;
  auto* b = new Worker;
  for (Worker* w : {a, b}) {
    w->FreeOnTerminate = true;
    w->body = [&ran, &left](Worker& self) {
      self.Synchronize([&] { ran.push_back(IsMainThread() ? "main" : "worker"); });
      // Drops only after Synchronize has returned, so at zero both entries are in ran. The change
      // happens outside a synchronized call, hence the explicit notification that makes the main
      // thread test its condition again.
      --left;
      NotifySynchronizeWaiters();
    };
  }
  a->Start();
  b->Start();
  ServeSynchronizeUntil([&] { return left == 0; });
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "main"}));
  EXPECT_FALSE(SynchronizePending());
  ServeSynchronizeUntil([] { return true; });  // returns at once
  for (int i = 0; i < 100000000 && EndedThreadsToJoin() < 2; ++i) std::this_thread::yield();
  JoinEndedThreads();
}

TEST(CriticalSection, RecursiveAndExclusive) {
  CriticalSection cs;
  cs.Enter();
  cs.Enter();  // recursive on the same thread
  bool other_got_it = true;
  // Needs a second thread, because TryEnter on the owning thread would succeed.
  std::thread([&] { other_got_it = cs.TryEnter(); }).join();
  EXPECT_FALSE(other_got_it);
  cs.Leave();
  cs.Leave();
  {
    Lock lock(cs);
    EXPECT_TRUE(cs.TryEnter());
    cs.Leave();
  }
  std::thread([&] {
    other_got_it = cs.TryEnter();
    if (other_got_it) cs.Leave();
  }).join();
  EXPECT_TRUE(other_got_it);
}

}  // namespace
}  // namespace rtl
