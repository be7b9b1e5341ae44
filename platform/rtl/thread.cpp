#include "platform/rtl/thread.h"

#include <condition_variable>
#include <deque>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace rtl {
namespace {

struct SyncCall {
  std::function<void()> fn;
  bool done = false;  // guarded by SyncQueue::mutex
  std::exception_ptr error;
};

// The library's queue of calls for the main thread. One mutex guards the
// calls, the wake-up, the main thread's id and every thread's finished flag,
// and one condition serves the workers waiting for their call and WaitFor.
struct SyncQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<SyncCall>> calls;
  std::function<void()> wake;
  std::thread::id main;
  // Threads that freed their own object: joined later (JoinEndedThreads),
  // never detached, so none still runs the library's code after LibExit.
  std::vector<std::thread> ended;
  int freeing = 0;  // self-freeing threads between their end and that hand-over
  ~SyncQueue() {
    for (std::thread& t : ended)
      if (t.joinable()) t.join();
  }
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

// Runs when the library is loaded, on the thread that loads it.
struct MainThreadAtLoad {
  MainThreadAtLoad() { SetMainThread(); }
} main_thread_at_load;

void Post(const std::shared_ptr<SyncCall>& call) {
  SyncQueue& q = Queue();
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> g(q.mutex);
    q.calls.push_back(call);
    wake = q.wake;
  }
  q.changed.notify_all();
  if (wake) wake();
}

}  // namespace

void CriticalSection::Enter() { mutex_.lock(); }
void CriticalSection::Leave() { mutex_.unlock(); }
bool CriticalSection::TryEnter() { return mutex_.try_lock(); }

Lock::Lock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
Lock::~Lock() { cs_.Leave(); }

Thread::Thread(bool create_suspended) {
  if (create_suspended) return;
  pending_start_ = std::make_shared<std::atomic<Thread*>>(this);
  auto call = std::make_shared<SyncCall>();
  call->fn = [token = pending_start_] {
    if (Thread* t = token->exchange(nullptr)) t->Start();
  };
  Post(call);
}

Thread::~Thread() {
  if (pending_start_) pending_start_->store(nullptr);
  if (!started_) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // FreeOnTerminate: the worker is deleting its own object.
    {
      std::lock_guard<std::mutex> g(Queue().mutex);
      Queue().ended.push_back(std::move(thread_));
      --Queue().freeing;
    }
    Queue().changed.notify_all();
    return;
  }
  Terminate();
  WaitFor();
}

void Thread::Start() {
  if (pending_start_) pending_start_->store(nullptr);
  bool expected = false;
  if (!started_.compare_exchange_strong(expected, true)) throw Exception("Thread already started");
  JoinEndedThreads();
  std::lock_guard<std::mutex> g(start_mutex_);
  thread_ = std::thread([this] { Run(); });
  // Nothing of *this may be touched after the lock is released: a
  // FreeOnTerminate thread may be gone by then.
}

void Thread::Run() {
  { std::lock_guard<std::mutex> g(start_mutex_); }
  try {
    Execute();
  } catch (...) {
    fatal_ = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize(OnTerminate);
    } catch (...) {
      // The handler's failure has nowhere to go once the thread has ended.
    }
  }
  const bool free_self = FreeOnTerminate;
  SyncQueue& q = Queue();
  {
    std::lock_guard<std::mutex> g(q.mutex);
    finished_ = true;
    if (free_self) ++q.freeing;
  }
  q.changed.notify_all();
  if (free_self) delete this;
}

void JoinEndedThreads() {
  std::vector<std::thread> ended;
  {
    SyncQueue& q = Queue();
    std::unique_lock<std::mutex> g(q.mutex);
    q.changed.wait(g, [&q] { return q.freeing == 0; });
    ended.swap(q.ended);
  }
  // What is left of them is the return from their thread function.
  for (std::thread& t : ended)
    if (t.get_id() != std::this_thread::get_id()) t.join();
    else t.detach();
}

size_t EndedThreadsToJoin() {
  std::lock_guard<std::mutex> g(Queue().mutex);
  return Queue().ended.size();
}

void Thread::Terminate() { terminated_ = true; }
bool Thread::Terminated() const { return terminated_; }

bool Thread::Finished() const {
  std::lock_guard<std::mutex> g(Queue().mutex);
  return finished_;
}

std::exception_ptr Thread::FatalException() const {
  std::lock_guard<std::mutex> g(Queue().mutex);
  return finished_ ? fatal_ : nullptr;
}

void Thread::WaitFor() {
  if (pending_start_ && pending_start_->load()) Start();
  if (!started_) return;
  if (thread_.get_id() == std::this_thread::get_id()) throw Exception("A thread cannot wait for itself");
  SyncQueue& q = Queue();
  if (IsMainThread()) {
    for (;;) {
      CheckSynchronize();
      std::unique_lock<std::mutex> lk(q.mutex);
      q.changed.wait(lk, [&] { return finished_ || !q.calls.empty(); });
      if (finished_) break;
    }
  } else {
    std::unique_lock<std::mutex> lk(q.mutex);
    q.changed.wait(lk, [&] { return finished_; });
  }
  if (thread_.joinable()) thread_.join();
}

void Thread::Synchronize(const std::function<void()>& fn) {
  if (IsMainThread()) {
    fn();
    return;
  }
  auto call = std::make_shared<SyncCall>();
  call->fn = fn;
  Post(call);
  SyncQueue& q = Queue();
  {
    std::unique_lock<std::mutex> lk(q.mutex);
    q.changed.wait(lk, [&] { return call->done; });
  }
  if (call->error) std::rethrow_exception(call->error);
}

bool CheckSynchronize() {
  if (!IsMainThread()) return false;
  SyncQueue& q = Queue();
  std::deque<std::shared_ptr<SyncCall>> batch;
  {
    std::lock_guard<std::mutex> g(q.mutex);
    batch.swap(q.calls);
  }
  for (auto& call : batch) {
    try {
      call->fn();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> g(q.mutex);
      call->done = true;
    }
    q.changed.notify_all();
  }
  return !batch.empty();
}

void ServeSynchronizeUntil(const std::function<bool()>& done) {
  if (!IsMainThread()) throw Exception("ServeSynchronizeUntil is for the main thread");
  SyncQueue& q = Queue();
  for (;;) {
    CheckSynchronize();
    std::unique_lock<std::mutex> lk(q.mutex);
    q.changed.wait(lk, [&] { return !q.calls.empty() || done(); });
    if (q.calls.empty()) return;
  }
}

void NotifySynchronizeWaiters() {
  SyncQueue& q = Queue();
  { std::lock_guard<std::mutex> g(q.mutex); }
  q.changed.notify_all();
}

bool SynchronizePending() {
  std::lock_guard<std::mutex> g(Queue().mutex);
  return !Queue().calls.empty();
}

void SetSynchronizeWakeUp(std::function<void()> wake) {
  std::lock_guard<std::mutex> g(Queue().mutex);
  Queue().wake = std::move(wake);
}

bool IsMainThread() {
  std::lock_guard<std::mutex> g(Queue().mutex);
  return Queue().main == std::this_thread::get_id();
}

void SetMainThread() {
  std::lock_guard<std::mutex> g(Queue().mutex);
  Queue().main = std::this_thread::get_id();
}

}  // namespace rtl
