#include "platform/qt/qt_main_queue.h"

#include <QMetaObject>
#include <QTimer>
#include <cmath>
#include <limits>

namespace vt {

QtMainQueue::QtMainQueue() = default;
QtMainQueue::~QtMainQueue() = default;

int QtMainQueue::milliseconds(double seconds) {
  if (!(seconds > 0)) return 0;
  const double ms = std::round(seconds * 1000.0);
  if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(ms);
}

void QtMainQueue::post(Task task) {
  // Thread-safe: the call is queued to the thread `context_` lives on, the main thread.
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

Timer QtMainQueue::schedule(double delay, Task task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  QTimer::singleShot(milliseconds(delay), Qt::PreciseTimer, &context_,
                     [cancelled, task = std::move(task)] {
                       if (!cancelled->load()) task();
                     });
  return Timer(cancelled);
}

Timer QtMainQueue::repeat(double interval, Task task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  auto* timer = new QTimer(&context_);
  timer->setTimerType(Qt::PreciseTimer);
  // A zero interval would spin the event loop; one millisecond is the shortest honest repeat.
  timer->setInterval(std::max(1, milliseconds(interval)));
  QObject::connect(timer, &QTimer::timeout, timer, [timer, cancelled, task = std::move(task)] {
    if (cancelled->load()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    task();
  });
  timer->start();
  return Timer(cancelled);
}

}  // namespace vt
