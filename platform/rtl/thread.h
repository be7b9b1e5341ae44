// Threads, locks, and the main-thread queue that Synchronize feeds.
//
// Main-thread model: worker threads queue calls with Synchronize and wait;
// the main thread's event loop runs them with CheckSynchronize. The loop
// installs a wake-up (SetSynchronizeWakeUp) that a worker's Synchronize
// calls after queueing, from the worker thread. The queue is per library.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace rtl {

class CriticalSection {  // recursive
 public:
  void Enter();
  void Leave();
  bool TryEnter();

 private:
  std::recursive_mutex mutex_;
};

class Lock {  // scoped Enter/Leave
 public:
  explicit Lock(CriticalSection&);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  CriticalSection& cs_;
};

class Thread {
 public:
  // A C++ base cannot run the derived Execute from its own constructor, so
  // Thread(false) starts at the main loop's next CheckSynchronize (or at
  // Start/WaitFor if those come first) instead of inside the constructor.
  explicit Thread(bool create_suspended = true);
  // Terminates and waits when still running; a derived class whose Execute
  // uses its own members must stop it in its own destructor.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void Start();  // throws Exception when already started
  void Terminate();  // sets Terminated(); Execute is expected to poll it
  bool Terminated() const;
  // Waits for Execute and OnTerminate to end. On the main thread it keeps
  // running queued Synchronize calls meanwhile, so a worker waiting in one
  // cannot deadlock it. Not for FreeOnTerminate threads.
  void WaitFor();
  bool Finished() const;
  // An exception that escaped Execute (kept, not rethrown).
  std::exception_ptr FatalException() const;

  bool FreeOnTerminate = false;       // thread object deletes itself after Execute
  std::function<void()> OnTerminate;  // runs on the main thread after Execute

 protected:
  virtual void Execute() = 0;
  // Runs fn on the main thread and waits; an exception in fn is rethrown
  // here. On the main thread fn runs at once.
  void Synchronize(const std::function<void()>& fn);

 private:
  void Run();

  std::mutex start_mutex_;  // held while Start creates thread_; Run waits for it
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> started_{false};
  bool finished_ = false;  // guarded by the sync queue's mutex
  std::exception_ptr fatal_;
  // The deferred start of Thread(false); cleared by Start and the destructor.
  std::shared_ptr<std::atomic<Thread*>> pending_start_;
};

bool CheckSynchronize();  // runs every queued call (main thread only); true when it ran one
// Main thread: runs queued calls as they come until done() holds. done() is
// asked again whenever a call is queued, a thread ends or a worker calls
// NotifySynchronizeWaiters (after changing what done() reads).
void ServeSynchronizeUntil(const std::function<bool()>& done);
void NotifySynchronizeWaiters();
bool SynchronizePending();  // a worker's call waits in the queue
// Joins the threads that freed their own object (FreeOnTerminate) and have
// ended; Start does it too. LibExit calls it so that no thread of the
// library still runs when the host unloads it.
void JoinEndedThreads();
size_t EndedThreadsToJoin();
void SetSynchronizeWakeUp(std::function<void()>);
bool IsMainThread();
void SetMainThread();  // main = the thread that loaded the library, unless set

}  // namespace rtl
