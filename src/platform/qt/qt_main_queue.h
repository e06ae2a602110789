#pragma once

#include <QObject>

#include "platform/main_queue.h"

namespace vt {

// The main queue on Qt's event loop. Posted tasks become queued calls on an object that lives on
// the main thread; delays and repeats are Qt timers, precise so the 60 Hz window-mode poll keeps
// its pace. A cancelled task's timer may still fire once; it then finds its flag set and does
// nothing (a repeating one stops itself).
class QtMainQueue : public MainQueue {
 public:
  // Must be built on the main thread, after the application object.
  QtMainQueue();
  ~QtMainQueue() override;
  QtMainQueue(const QtMainQueue&) = delete;
  QtMainQueue& operator=(const QtMainQueue&) = delete;

  void post(Task task) override;
  Timer schedule(double delay, Task task) override;
  Timer repeat(double interval, Task task) override;

  // Whole milliseconds for a delay in seconds: negative and NaN delays run on the next turn,
  // absurdly long ones wait as long as a Qt timer can.
  static int milliseconds(double seconds);

 private:
  // Owns the timers and receives the posted calls; deleting it drops whatever is still pending.
  QObject context_;
};

}  // namespace vt
