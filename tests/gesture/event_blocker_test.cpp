#include <gtest/gtest.h>

#include <vector>

#include "gesture/event_blocker.h"
#include "platform/sim/sim_time.h"

namespace vt {
namespace {

TEST(EventBlocker, EndingBlockingSwallowsMomentumForAMomentOnlyWhenItWasBlocking) {
  SimTime time;
  EventBlocker blocker(time);
  blocker.endBlocking();
  EXPECT_EQ(blocker.suppressMomentumUntil(), 0);

  blocker.setBlocking(true);
  blocker.endBlocking();
  EXPECT_FALSE(blocker.blocking());
  const double until = time.now() + 0.8;
  EXPECT_EQ(blocker.suppressMomentumUntil(), until);

  time.advance(5);
  blocker.endBlocking();  // not blocking any more: the window stays where it was
  EXPECT_EQ(blocker.suppressMomentumUntil(), until);
}

TEST(EventBlocker, RecordedKeysGoToTheCallbackWhileOneIsSet) {
  SimTime time;
  EventBlocker blocker(time);
  std::vector<std::uint16_t> keys;
  blocker.deliverRecord(1, 0);  // nobody recording: dropped
  blocker.setOnRecord([&](std::uint16_t code, std::uint64_t flags) {
    keys.push_back(code);
    if (flags != 0) blocker.setOnRecord(nullptr);  // a callback may end recording itself
  });
  EXPECT_TRUE(blocker.isRecording());
  blocker.deliverRecord(17, 0);
  blocker.deliverRecord(53, 0x100000);
  EXPECT_FALSE(blocker.isRecording());
  blocker.deliverRecord(18, 0);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{17, 53}));
}

}  // namespace
}  // namespace vt
