/*
 * Tests QtMainQueue: converting delays into timer milliseconds, tasks posted from other threads,
 * delayed, cancelled and repeating tasks, and pending work dropped along with the queue. The tests
 * wait on Qt's event loop with qWaitFor.
 */
#include "platform/qt/qt_main_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

namespace vt {
namespace {

TEST(QtMainQueue, DelaysBecomeWholeMillisecondsWithinWhatATimerTakes) {
  // Delays become whole milliseconds, so 1/60 s (16.67 ms) becomes 17. Zero, negative and NaN give
  // 0, and anything beyond int is clamped to INT_MAX.
  const std::vector<std::pair<double, int>> cases = {
      {0.35, 350},       {1.0 / 60, 17},    {0.0, 0},       {-2.0, 0},
      {std::nan(""), 0}, {21600, 21600000}, {1e12, INT_MAX}};
  for (const auto& [seconds, ms] : cases)
    EXPECT_EQ(QtMainQueue::milliseconds(seconds), ms) << seconds;
}

TEST(QtMainQueue, TasksPostedFromAnyThreadRunOnTheMainThreadInOrder) {
  QtMainQueue queue;
  std::vector<int> ran;
  bool allOnMain = true;
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i)
      queue.post([&, i] {
        allOnMain = allOnMain && QThread::currentThread() == qApp->thread();
        ran.push_back(i);
      });
  });
  worker.join();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 5; }, 2000));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(allOnMain);
}

// The 0.01 s task runs before the 0.03 s one even though it was scheduled later. The cancelled
// task never runs, and its Timer turns invalid. The extra processEvents gives a stray task one
// more chance to show up.
TEST(QtMainQueue, DelayedTasksRunInDueOrderAndCancelledOnesNever) {
  QtMainQueue queue;
  std::vector<int> ran;
  queue.schedule(0.03, [&] { ran.push_back(3); });
  queue.schedule(0.01, [&] { ran.push_back(1); });
  Timer cancelled = queue.schedule(0.0, [&] { ran.push_back(0); });
  cancelled.cancel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 2000));
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_FALSE(cancelled.isValid());
}

// The timer is cancelled from within its own task. The 20 ms task runs only after every 1 ms turn
// due before it, so fired still being 3 shows that no turn followed the cancel.
TEST(QtMainQueue, RepeatingTaskStopsWhenCancelledFromInside) {
  QtMainQueue queue;
  int fired = 0;
  Timer timer;
  timer = queue.repeat(0.001, [&] {
    if (++fired == 3) timer.cancel();
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }, 2000));
  // A later task runs after every turn of a 1 ms timer due before it.
  bool later = false;
  queue.schedule(0.02, [&] { later = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return later; }, 2000));
  EXPECT_EQ(fired, 3);
}

// The first queue is destroyed with a post and a schedule still pending. The second queue's tasks
// run after anything the first had left, so once they have run, ran staying 0 shows the first
// queue's tasks were dropped.
TEST(QtMainQueue, PendingTasksAreDroppedWithTheQueue) {
  int ran = 0;
  {
    QtMainQueue queue;
    queue.post([&] { ++ran; });
    queue.schedule(0.0, [&] { ++ran; });
  }
  // Work handed to another queue afterwards runs after anything the first had left to run.
  QtMainQueue other;
  bool posted = false, scheduled = false;
  other.post([&] { posted = true; });
  other.schedule(0.0, [&] { scheduled = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return posted && scheduled; }, 2000));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace vt
