/*
 * Fits one event loop inside Qt's by arming again each time Qt is about to block. The dispatcher's
 * aboutToBlock calls Sync, which sets one timer and a set of socket notifiers to match what the
 * loop waits for. Whichever fires calls Pass, and what that pass changes is picked up by the next
 * Sync.
 */
#include "platform/ui/qt/loop_bridge.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <algorithm>
#include <climits>
#include <set>

#include "platform/rtl/clock.h"

namespace ui::qt {

LoopBridge::LoopBridge(std::function<io::EventLoop*()> loop, std::function<void(const std::function<void()>&)> run)
    : loop_(std::move(loop)), run_(std::move(run)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { Pass(); });
  if (auto* d = QAbstractEventDispatcher::instance(QThread::currentThread()))
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &context_, [this] { Sync(); });
}

LoopBridge::~LoopBridge() {
  timer_.stop();
  notifiers_.clear();
}

void LoopBridge::Pass() {
  run_([this] {
    if (io::EventLoop* loop = loop_()) loop->RunPending();
  });
}

void LoopBridge::Sync() {
  io::EventLoop* loop = loop_();
  auto* poll = dynamic_cast<io::PollEventLoop*>(loop);
  if (!poll) {
    notifiers_.clear();
    // The timer is left alone while it runs: starting it again at each block would keep pushing
    // the pass away.
    if (loop && !timer_.isActive()) timer_.start(10);
    if (!loop) timer_.stop();
    return;
  }
  const int64_t due = poll->TimeoutMs();
  const bool virtual_time = dynamic_cast<rtl::VirtualClock*>(&poll->Clock()) != nullptr;
  // A due time of 250 waits 250 ms, 0 fires at once, and a negative one leaves only the sockets to
  // wake the loop.
  if (due == 0)
    timer_.start(0);
  else if (due > 0 && !virtual_time)
    timer_.start(static_cast<int>(std::min<int64_t>(due, INT_MAX)));
  else
    timer_.stop();

  std::set<std::pair<int, int>> wanted;
  for (const pollfd& p : poll->PollSet()) {
    if (p.events & POLLIN) wanted.emplace(p.fd, static_cast<int>(QSocketNotifier::Read));
    if (p.events & POLLOUT) wanted.emplace(p.fd, static_cast<int>(QSocketNotifier::Write));
  }
  // Notifiers still wanted are kept, not made again. A descriptor polled both ways has two keys,
  // one per type.
  for (auto it = notifiers_.begin(); it != notifiers_.end();)
    it = wanted.count(it->first) ? std::next(it) : notifiers_.erase(it);
  for (const auto& key : wanted) {
    if (notifiers_.count(key)) continue;
    auto n = std::make_unique<QSocketNotifier>(key.first, static_cast<QSocketNotifier::Type>(key.second));
    QObject::connect(n.get(), &QSocketNotifier::activated, &context_, [this] { Pass(); });
    notifiers_.emplace(key, std::move(n));
  }
}

}  // namespace ui::qt
