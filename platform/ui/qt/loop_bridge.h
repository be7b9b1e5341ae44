// Runs an application's event loop inside Qt's: before Qt waits, the bridge
// arms a Qt timer for the loop's next due timer and socket notifiers for the
// loop's descriptors (its wake-up for posted and Synchronize calls among
// them); when one fires, the loop makes one pass (RunPending) through `run`,
// which keeps exceptions away from Qt.
//
// On a virtual clock time never passes by itself: only what is due now
// runs, and a test moves the clock. A loop other than io::PollEventLoop
// cannot say when it is due and gets a pass every 10 ms.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/io/event_loop.h"

namespace ui::qt {

class LoopBridge {
 public:
  // `loop` answers the loop to run now (null: none); both must stay valid
  // while the bridge exists.
  LoopBridge(std::function<io::EventLoop*()> loop, std::function<void(const std::function<void()>&)> run);
  ~LoopBridge();
  LoopBridge(const LoopBridge&) = delete;
  LoopBridge& operator=(const LoopBridge&) = delete;

  // Arms the timer and the notifiers for what the loop waits on now.
  void Sync();
  // One pass of the loop.
  void Pass();

 private:
  std::function<io::EventLoop*()> loop_;
  std::function<void(const std::function<void()>&)> run_;
  QObject context_;
  QTimer timer_;
  std::map<std::pair<int, int>, std::unique_ptr<QSocketNotifier>> notifiers_;  // (fd, type)
};

}  // namespace ui::qt
