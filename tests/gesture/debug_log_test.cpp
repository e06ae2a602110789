/*
 * Checks that DebugLog reads the "projectPath" default once, when it is constructed, and only then
 * appends "timestamp message" lines to touch.log in that folder through the given work queue.
 * enable() therefore has to run before the log is built. The tests cover the line format,
 * replacing the file at its size limit, a missing folder, and posting order on a real serial
 * queue.
 */
#include <gtest/gtest.h>

#include "gesture/debug_log.h"
#include "platform/posix/thread_work_queue.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

class DebugLogTest : public ::testing::Test {
 protected:
  std::string logPath() { return joinPath(sim.root(), "touch.log"); }
  void enable() { sim.defaults.setString("projectPath", sim.root()); }
  SimPlatform sim;
  InlineWorkQueue queue;
};

TEST_F(DebugLogTest, OffWhenTheFolderDefaultIsUnsetAndReadOnlyOnce) {
  DebugLog log(sim.time, sim.defaults, sim.files(), queue);
  log.write("창 모드 끔");
  enable();  // takes effect at the next launch only
  log.write("창 모드 끔");
  EXPECT_FALSE(sim.files().exists(logPath()));
}

TEST_F(DebugLogTest, LineIsLocalTimeStampSpaceMessage) {
  enable();
  DebugLog log(sim.time, sim.defaults, sim.files(), queue);
  log.write("창 모드 끔");
  std::string expected = DebugLog::timestamp(sim.time.unixTime()) + " 창 모드 끔\n";
  EXPECT_EQ(sim.files().read(logPath()), expected);
  // Comparing byte lengths with a sample line pins the timestamp to the month-day
  // hour:minute:second width.
  EXPECT_EQ(expected.size(), std::string("03-14 09:26:53 창 모드 끔\n").size());
}

TEST_F(DebugLogTest, AppendsBelowTheLimitAndReplacesAtIt) {
  enable();
  DebugLog log(sim.time, sim.defaults, sim.files(), queue);
  const std::string line = DebugLog::timestamp(sim.time.unixTime()) + " x\n";
  struct Case {
    std::size_t existing;
    bool appended;
  };
  // With no existing bytes, appending and replacing give the same content, so the 0 case only
  // checks that a line is written; 299999 and 300000 bracket the replace point.
  for (Case c : {Case{0, false}, Case{1, true}, Case{299999, true}, Case{300000, false}}) {
    ASSERT_TRUE(sim.files().write(logPath(), std::string(c.existing, 'a')));
    log.write("x");
    auto content = sim.files().read(logPath());
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, c.appended ? std::string(c.existing, 'a') + line : line)
        << "existing size " << c.existing;
  }
}

TEST_F(DebugLogTest, MissingFolderLosesTheLineSilently) {
  sim.defaults.setString("projectPath", joinPath(sim.root(), "no/such/folder"));
  DebugLog log(sim.time, sim.defaults, sim.files(), queue);
  log.write("x");
  EXPECT_FALSE(sim.files().exists(joinPath(sim.root(), "no")));
}

TEST_F(DebugLogTest, LinesFromTheSerialQueueLandInPostingOrder) {
  enable();
  ThreadWorkQueue serial("velkintouch.log");
  DebugLog log(sim.time, sim.defaults, sim.files(), serial);
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    log.write("line " + std::to_string(i));
    expected += DebugLog::timestamp(sim.time.unixTime()) + " line " + std::to_string(i) + "\n";
  }
  // Writes run on the queue's own thread, so the file is read only after the queue drains.
  serial.waitUntilIdle();
  EXPECT_EQ(sim.files().read(logPath()), expected);
}

}  // namespace
}  // namespace vt
