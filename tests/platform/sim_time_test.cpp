#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_time.h"

namespace vt {
namespace {

TEST(SimTime, DelayedTasksRunInDueOrderAtTheirExactTime) {
  SimTime time(100);
  std::vector<std::pair<int, double>> ran;
  time.schedule(0.35, [&] { ran.push_back({1, time.now()}); });
  time.schedule(0.15, [&] { ran.push_back({2, time.now()}); });
  time.post([&] { ran.push_back({3, time.now()}); });
  time.advance(0.2);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[0], (std::pair<int, double>{3, 100}));
  EXPECT_EQ(ran[1], (std::pair<int, double>{2, 100.15}));
  time.advance(1);
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_DOUBLE_EQ(ran[2].second, 100.35);
  EXPECT_DOUBLE_EQ(time.now(), 101.2);
}

TEST(SimTime, RepeatingTimerFiresUntilItCancelsItself) {
  SimTime time(0);
  int fired = 0;
  Timer timer;
  timer = time.repeat(1.0 / 60, [&] {
    if (++fired == 3) timer.cancel();
  });
  time.advance(1);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer.isValid());
  EXPECT_EQ(time.pendingCount(), 0u);
}

// A long quiet stretch costs a run for each timer due, not one for each of its periods, even
// where adding a period no longer changes the time; short stretches keep every period.
TEST(SimTime, RepeatingTimerJumpsOverALongStretchInsteadOfSteppingThroughIt) {
  SimTime time(800000000.0);
  int sixHourly = 0;
  int everySecond = 0;
  time.repeat(6 * 3600, [&] { ++sixHourly; });
  time.repeat(1, [&] { ++everySecond; });
  time.advance(10);
  EXPECT_EQ(everySecond, 10);
  time.advance(1e9);  // about 32 years: 46 000 six-hour periods, 10^9 seconds
  EXPECT_LE(everySecond, 12);
  EXPECT_LE(sixHourly, 2);
  const int afterJump = everySecond;
  time.advance(5);
  EXPECT_NEAR(everySecond - afterJump, 5, 1) << "the timer goes on after the jump";
  time.advanceTo(1e300);  // where a second added to the time changes nothing
  EXPECT_LE(everySecond, afterJump + 8);
  EXPECT_EQ(time.pendingCount(), 2u);
}

TEST(SimTime, CancelledTaskNeverRunsAndSleepRunsNothing) {
  SimTime time(0);
  bool ran = false;
  Timer timer = time.schedule(0.1, [&] { ran = true; });
  time.sleep(0.5);  // a blocking wait: time moves, the queue does not turn
  EXPECT_FALSE(ran);
  timer.cancel();
  time.runUntilIdle();
  EXPECT_FALSE(ran);
}

TEST(SimTime, TasksPostedByATaskForNowRunInTheSameTurn) {
  SimTime time(0);
  std::vector<int> order;
  time.post([&] {
    order.push_back(1);
    time.post([&] { order.push_back(3); });
  });
  time.post([&] { order.push_back(2); });
  time.runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace vt
