#include "app/recording_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session_file.h"
#include "platform/format.h"
#include "platform/sim/sim_time.h"
#include "platform/user_input.h"

namespace vt {
namespace {

// What the player did, each line with the virtual time (seconds since the first start) at
// which it happened.
struct Played : UserInput {
  explicit Played(const SimTime& clock) : time(clock), start(clock.now()) {}
  void movePointer(Point position) override {
    note(formatted("pointer %.0f %.0f", position.x, position.y));
  }
  void pressButton(MouseButton button, bool down) override {
    note(std::string(down ? "down " : "up ") + mouseButtonName(button));
  }
  void typeKey(std::uint16_t keyCode) override { note("key " + std::to_string(keyCode)); }
  void note(const std::string& what) {
    lines.push_back(formatted("%.3f ", time.now() - start) + what);
  }
  const SimTime& time;
  double start;
  std::vector<std::string> lines;
};

TouchFrame oneFinger(int id) {
  return {{id, 4, 0.5, 0.5, 1}};
}

class RecordingPlayerTest : public ::testing::Test {
 protected:
  void play(std::vector<RecordedEvent> events) {
    player = std::make_unique<RecordingPlayer>(time, time, input, std::move(events));
    player->onFrame = [this](const TouchFrame& touches, Size) {
      input.note("frame " + std::to_string(touches.empty() ? 0 : touches.front().id));
    };
    player->onFinished = [this] { input.note("finished"); };
  }

  SimTime time;
  Played input{time};
  std::unique_ptr<RecordingPlayer> player;
};

// Lines keep the recording's pace from its first line, whatever time the recording starts at
// (touchpad captures carry the kernel's clock), and a click holds its button for a quick click.
TEST_F(RecordingPlayerTest, PlaysEveryLineAtTheRecordingsPaceFromItsFirstLine) {
  play({PointerMove{1000.0, {10, 20}}, PadFrame{1000.5, oneFinger(1), kDefaultPadSize},
        KeyDown{1000.75, 53}, Click{1001.0, MouseButton::left},
        PadFrame{1001.25, oneFinger(2), kDefaultPadSize}});
  ASSERT_TRUE(player->start());
  time.runUntilIdle();
  time.advance(5);
  EXPECT_EQ(input.lines,
            (std::vector<std::string>{"0.000 pointer 10 20", "0.500 frame 1", "0.750 key 53",
                                      "1.000 down left", "1.033 up left", "1.250 frame 2",
                                      "1.250 finished"}));
  EXPECT_TRUE(player->finished());
}

// A reconnect stops and starts the source: frames due meanwhile are dropped as a touchpad's
// would be, the recording's time runs on, and the other lines are performed all the same.
TEST_F(RecordingPlayerTest, FramesDueWhileStoppedAreDroppedAndTheTimelineRunsOn) {
  play({PadFrame{0, oneFinger(1), kDefaultPadSize}, PadFrame{1, oneFinger(2), kDefaultPadSize},
        PointerMove{1.5, {1, 1}}, PadFrame{2, oneFinger(3), kDefaultPadSize}});
  player->start();
  time.advance(0.5);
  player->stop();
  time.advance(1.25);
  player->start();
  time.advance(2);
  EXPECT_EQ(input.lines, (std::vector<std::string>{"0.000 frame 1", "1.500 pointer 1 1",
                                                   "2.000 frame 3", "2.000 finished"}));
}

TEST_F(RecordingPlayerTest, AnEmptyRecordingIsFinishedAtTheFirstStartAndAHeldButtonIsLetGo) {
  play({});
  player->start();
  time.runUntilIdle();
  EXPECT_EQ(input.lines, (std::vector<std::string>{"0.000 finished"}));

  play({Click{0, MouseButton::right}});
  player->start();
  time.runUntilIdle();
  player.reset();  // the program quits while the click still holds the button
  EXPECT_EQ(input.lines.back(), "0.000 up right");
}

// The program and the replay tool read recordings alike and say alike what is wrong with one.
TEST(SessionFile, NamesTheFirstBadLineOrTheUnreadableFile) {
  const std::string folder = ::testing::TempDir();
  const std::string path = folder + "/session-file-test.jsonl";
  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("{\"t\":0,\"pointer\":[1,2]}\n\n{\"t\":1,\"click\":\"side\"}\n", file);
    std::fclose(file);
  }
  auto read = readSessionFile({path, false, std::nullopt});
  ASSERT_TRUE(std::holds_alternative<std::string>(read));
  EXPECT_EQ(std::get<std::string>(read),
            "line 3: \"click\" must be \"left\", \"right\" or \"middle\"");
  read = readSessionFile({folder + "/no-such-file", false, std::nullopt});
  EXPECT_EQ(std::get<std::string>(read), "cannot read " + folder + "/no-such-file");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vt
