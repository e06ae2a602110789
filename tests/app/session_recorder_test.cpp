/*
 * Runs a SessionRecorder's output back through readRecording on a simulated clock. It also checks
 * that JsonUserDefaults keeps string settings in a file across instances and gives no value for a
 * key when the file does not parse.
 */
#include "app/session_recorder.h"

#include <gtest/gtest.h>

#include "platform/posix/json_user_defaults.h"
#include "platform/sim/sim_platform.h"
#include "touch/recording.h"

namespace vt {
namespace {

TEST(SessionRecorder, WhatItWritesReadsBackAsTheSameSessionWithTimesFromItsStart) {
  // The clock starts at 500, not 0, so the expected times 0.25 and 0.75 show that recorded times
  // are measured from the recorder's construction.
  SimTime time(500);
  std::string written;
  SessionRecorder recorder(time, [&](const std::string& line) { written += line + "\n"; });
  time.advance(0.25);
  const TouchFrame touches{{1, 3, 0.25, 0.5, 6.5}, {2, 3, 0.75, 0.5, 7}};
  recorder.frame(touches, {102, 68});
  time.advance(0.5);
  // This key press and the empty frame after it both land at 0.75, since 500.25 + 0.5 - 500 =
  // 0.75. The empty frame is still written as its own event, which makes three events.
  recorder.keyPress(53);
  recorder.frame({}, {102, 68});

  auto events = readRecording(written);
  ASSERT_TRUE(events.ok()) << events.error().message;
  ASSERT_EQ(events.value().size(), 3u);
  EXPECT_EQ(events.value()[0], RecordedEvent(PadFrame{0.25, touches, {102, 68}}));
  EXPECT_EQ(events.value()[1], RecordedEvent(KeyDown{0.75, 53}));
  EXPECT_EQ(events.value()[2], RecordedEvent(PadFrame{0.75, {}, {102, 68}}));
}

TEST(JsonUserDefaults, KeepsStringsAcrossRunsAndIgnoresAnUnreadableFile) {
  SimPlatform sim;
  const std::string path = joinPath(sim.root(), "defaults.json");
  {
    JsonUserDefaults defaults(sim.files(), path);
    EXPECT_FALSE(defaults.string("projectPath"));
    defaults.setString("projectPath", "/home/me/log");
    defaults.setString("updateServer", "https://updates.example.com");
    // A key that is set and then removed must stay absent after the file is read again.
    defaults.remove("updateServer");
  }
  JsonUserDefaults again(sim.files(), path);
  EXPECT_EQ(again.string("projectPath"), "/home/me/log");
  EXPECT_FALSE(again.string("updateServer"));

  // The file now holds text that does not parse as JSON. Constructing from it still succeeds, and
  // projectPath reads as absent.
  ASSERT_TRUE(sim.files().write(path, "{\"projectPath\": 3, \"x\": [}"));
  JsonUserDefaults broken(sim.files(), path);
  EXPECT_FALSE(broken.string("projectPath"));
}

}  // namespace
}  // namespace vt
