/*
 * Tests the event blocker in three layers: a pure decision function, the blocker object on a
 * simulated tap and clock, and an engine fixture. The decision function maps one tap event, a set
 * of flags and the current time to pass or swallow, plus requests such as ending window mode or
 * recording a key. The blocker object keeps those flags and reports each change to the tap. It
 * starts the tap on a thread other than the caller's, and it runs end-window-mode and record
 * callbacks only when the simulated main queue runs. The engine test follows a click in window
 * mode through to the engine.
 */
#include "gesture/event_blocker.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/sim/sim_event_tap.h"
#include "platform/sim/sim_time.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using Type = TapEventType;

// Key code the table treats as Escape; other codes, such as 12 or 0, act as ordinary keys.
constexpr std::int64_t kEscape = 53;
// Fixed clock for the decision table, so the momentum deadlines below are exact offsets from it.
constexpr double kNow = 1000;

// Flags default to 0, so a plain key records as "<code> 0".
TapEvent key(std::int64_t code, std::uint64_t flags = 0) {
  return {.type = Type::keyDown, .keyCode = code, .flags = flags};
}
// Momentum defaults to 0, so scroll(2) is an ordinary scroll and scroll(0, 2) is pure momentum.
TapEvent scroll(std::int64_t phase, std::int64_t momentum = 0) {
  return {.type = Type::scrollWheel, .scrollPhase = phase, .momentumPhase = momentum};
}
// Only the type is set; the key and scroll fields keep their defaults.
TapEvent ofType(std::int32_t type) {
  return {.type = type};
}

// One row of the decision table: a label for failures, the input event and flags, and the expected
// describe() text.
struct DecisionCase {
  const char* name;
  TapEvent event;
  BlockerFlags flags;
  const char* verdict;  // the decision, then what is asked for
};

// "pass", "swallow", then "reenable", "key" (typing time), "end" (window mode), "record <code>
// <flags>".
std::string describe(const BlockerVerdict& v) {
  // Each set request adds its word in a fixed order, so a row's expected text must follow that
  // order. A record prints its flags in decimal, so 0x100108 appears as 1048840.
  std::string text = v.decision == TapDecision::pass ? "pass" : "swallow";
  if (v.reenableTap) text += " reenable";
  if (v.keyPressed) text += " key";
  if (v.endWindowMode) text += " end";
  if (v.record) {
    text += " record " + std::to_string(v.record->keyCode) + " " + std::to_string(v.record->flags);
  }
  return text;
}

constexpr BlockerFlags kIdle{};
constexpr BlockerFlags kBlocking{.blocking = true};
constexpr BlockerFlags kWindowMode{.blocking = true, .windowMode = true};
constexpr BlockerFlags kRecording{.recording = true};
constexpr BlockerFlags kRecordingInWindowMode{.windowMode = true, .recording = true};
// Momentum deadlines half a second ahead and exactly now. The "momentum once the moment is over"
// row expects pass at now == deadline, so the deadline is exclusive.
constexpr BlockerFlags kAfterBlocking{.suppressMomentumUntil = kNow + 0.5};
constexpr BlockerFlags kMomentumOver{.suppressMomentumUntil = kNow};

// Every row runs against the same kNow, so only the flags decide between rows that share an event.
TEST(EventBlockerDecision, EachEventByTheFlags) {
  // clang-format off
  const DecisionCase cases[] = {
      {"tap switched off by a timeout", ofType(Type::tapDisabledByTimeout), kIdle, "pass reenable"},
      {"tap switched off by user input", ofType(Type::tapDisabledByUserInput), kBlocking,
       "pass reenable"},
      {"left click outside window mode", ofType(Type::leftMouseDown), kBlocking, "pass"},
      {"left click in window mode ends it and still passes", ofType(Type::leftMouseDown),
       kWindowMode, "pass end"},
      {"right button outside window mode", ofType(Type::rightMouseDown), kBlocking, "pass"},
      {"right button down in window mode", ofType(Type::rightMouseDown), kWindowMode, "swallow"},
      {"right button up in window mode", ofType(Type::rightMouseUp), kWindowMode, "swallow"},
      {"key while typing", key(0), kIdle, "pass key"},
      {"Escape outside window mode", key(kEscape), kBlocking, "pass key"},
      {"Escape in window mode", key(kEscape), kWindowMode, "swallow key end"},
      {"another key in window mode", key(12), kWindowMode, "pass key"},
      {"key while recording", key(kEscape, 0x100108), kRecording, "swallow record 53 1048840"},
      {"Escape while recording in window mode", key(kEscape), kRecordingInWindowMode,
       "swallow record 53 0"},
      {"scroll changing while blocking", scroll(2), kBlocking, "swallow"},
      {"scroll beginning while blocking", scroll(1), kBlocking, "swallow"},
      {"scroll ended while blocking", scroll(ScrollPhase::ended), kBlocking, "pass"},
      {"scroll cancelled while blocking", scroll(ScrollPhase::cancelled), kBlocking, "pass"},
      {"momentum while blocking", scroll(0, 2), kBlocking, "swallow"},
      {"scroll when not blocking", scroll(2), kIdle, "pass"},
      {"momentum just after blocking", scroll(0, 2), kAfterBlocking, "swallow"},
      {"ordinary scroll just after blocking", scroll(2), kAfterBlocking, "pass"},
      {"momentum once the moment is over", scroll(0, 2), kMomentumOver, "pass"},
      {"rotate while blocking", ofType(Type::rotate), kBlocking, "swallow"},
      {"gesture while blocking", ofType(Type::gesture), kBlocking, "swallow"},
      {"magnify while blocking", ofType(Type::magnify), kBlocking, "swallow"},
      {"swipe while blocking", ofType(Type::swipe), kBlocking, "swallow"},
      {"swipe when not blocking", ofType(Type::swipe), kAfterBlocking, "pass"},
      {"an event the tap does not listen to", ofType(5), kWindowMode, "pass"},
  };
  // clang-format on
  for (const DecisionCase& c : cases) {
    // Tags any failure with the row's name, so a single loop still shows which case broke.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(blockerDecision(c.event, c.flags, kNow)), c.verdict);
  }
}

TEST(EventBlockerDecision, ListensToTheNineTypes) {
  EXPECT_EQ(EventBlocker::kEventMask, 0xE044'041Aull);
  // Only the type 63 bit survives: 64 lies outside the 64-bit mask, and the tap-disabled type
  // contributes no bit.
  EXPECT_EQ(eventMask({Type::tapDisabledByTimeout, 63, 64}), 1ull << 63);
}

TEST(EventBlocker, EndingBlockingSwallowsMomentumForAMomentOnlyWhenItWasBlocking) {
  SimTime time;
  SimEventTap tap;
  EventBlocker blocker(time, time, tap);
  // Ending while not blocking must leave the momentum deadline at 0.
  blocker.endBlocking();
  EXPECT_EQ(blocker.suppressMomentumUntil(), 0);

  blocker.setBlocking(true);
  blocker.endBlocking();
  EXPECT_FALSE(blocker.blocking());
  // Ending a real block moves the deadline 0.8 seconds past the current time.
  const double until = time.now() + 0.8;
  EXPECT_EQ(blocker.suppressMomentumUntil(), until);

  time.advance(5);
  blocker.endBlocking();  // not blocking any more: the window stays where it was
  EXPECT_EQ(blocker.suppressMomentumUntil(), until);
}

TEST(EventBlocker, RecordedKeysGoToTheCallbackWhileOneIsSet) {
  SimTime time;
  SimEventTap tap;
  EventBlocker blocker(time, time, tap);
  std::vector<std::uint16_t> keys;
  // With no callback set, the record is dropped rather than stored for later.
  blocker.deliverRecord(1, 0);  // nobody recording: dropped
  blocker.setOnRecord([&](std::uint16_t code, std::uint64_t flags) {
    keys.push_back(code);
    // Clearing the callback from inside its own call must take effect before the next delivery, so
    // the key 18 record is lost.
    if (flags != 0) blocker.setOnRecord(nullptr);  // a callback may end recording itself
  });
  EXPECT_TRUE(blocker.isRecording());
  blocker.deliverRecord(17, 0);
  blocker.deliverRecord(53, 0x100000);
  EXPECT_FALSE(blocker.isRecording());
  blocker.deliverRecord(18, 0);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{17, 53}));
}

TEST(EventBlocker, StartsTheTapOnceAndOnlyWithPermission) {
  SimTime time;
  SimEventTap tap;
  EventBlocker blocker(time, time, tap);
  tap.setPermission(false);
  EXPECT_FALSE(blocker.start());
  EXPECT_FALSE(blocker.isRunning());
  // Without a tap nothing is swallowed.
  blocker.setBlocking(true);
  // Blocking is set, yet with no tap the injected scroll still passes.
  EXPECT_EQ(tap.inject(scroll(2)), TapDecision::pass);

  tap.setPermission(true);
  EXPECT_TRUE(blocker.start());
  EXPECT_TRUE(blocker.isRunning());
  EXPECT_TRUE(blocker.start());
  // Both the refused attempt and the first successful start create a tap; the repeated start on a
  // running blocker does not.
  EXPECT_EQ(tap.createCalls(), 2);
  EXPECT_EQ(tap.mask(), EventBlocker::kEventMask);
  // The name is cut to its first 15 characters.
  EXPECT_EQ(tap.threadName(), "VelkinTouch.Eve");  // the system keeps 15 characters
  EXPECT_NE(tap.threadId(), std::this_thread::get_id());
}

// A tap that keeps what it was told of the flags.
class StateTap : public SimEventTap {
 public:
  // Keeps each state the blocker reports, in order, so the test can compare the whole sequence.
  void stateChanged(const TapState& state) override { states.push_back(state); }
  std::vector<TapState> states;
};

TEST(EventBlocker, TellsTheTapEveryChangeOfItsFlags) {
  SimTime time;
  StateTap tap;
  EventBlocker blocker(time, time, tap);
  blocker.setBlocking(true);
  blocker.setWindowMode(true);
  blocker.endBlocking();
  const double until = time.now() + EventBlocker::kMomentumWindow;
  blocker.setOnRecord([](std::uint16_t, std::uint64_t) {});
  blocker.setWindowMode(false);
  blocker.setOnRecord(nullptr);
  // One entry per call above. endBlocking clears blocking and sets the deadline in the same
  // report, and setOnRecord toggles recording by whether a callback is given.
  const std::vector<TapState> expected{
      {.blocking = true},
      {.blocking = true, .windowMode = true},
      {.windowMode = true, .suppressMomentumUntil = until},
      {.windowMode = true, .recording = true, .suppressMomentumUntil = until},
      {.recording = true, .suppressMomentumUntil = until},
      {.suppressMomentumUntil = until},
  };
  EXPECT_EQ(tap.states, expected);
}

// The tap on its own thread, with events coming from yet another one, as the window server
// sends them.
class EventTapThreadTest : public ::testing::Test {
 protected:
  // Every test here needs a running tap, so a failed start stops the test before any event is
  // injected.
  void SetUp() override { ASSERT_TRUE(blocker.start()); }

  // The event enters the stream on a thread of its own; the answer is the tap's.
  TapDecision fromSystem(const TapEvent& event) {
    TapDecision decision = TapDecision::pass;
    // The decision is written on the other thread; join() finishes before the read, so the value
    // is complete when returned.
    std::thread system([&] { decision = tap.inject(event); });
    system.join();
    return decision;
  }

  SimTime time;
  SimEventTap tap;
  EventBlocker blocker{time, time, tap};
};

TEST_F(EventTapThreadTest, SwallowsWhileBlockingAndMomentumForEightTenthsAfter) {
  EXPECT_EQ(fromSystem(scroll(2)), TapDecision::pass);
  blocker.setBlocking(true);
  EXPECT_EQ(fromSystem(scroll(2)), TapDecision::swallow);
  // Ended and cancelled phases pass even while blocking, so the scroll's end still reaches the
  // system.
  EXPECT_EQ(fromSystem(scroll(ScrollPhase::ended)), TapDecision::pass);
  EXPECT_EQ(fromSystem(ofType(Type::magnify)), TapDecision::swallow);
  blocker.endBlocking();
  // Only momentum is held back after blocking ends; the ordinary scroll on the next line passes.
  EXPECT_EQ(fromSystem(scroll(0, 1)), TapDecision::swallow);
  EXPECT_EQ(fromSystem(scroll(2)), TapDecision::pass);
  time.advance(0.79);
  EXPECT_EQ(fromSystem(scroll(0, 1)), TapDecision::swallow);
  time.advance(0.01);
  // 0.79 + 0.01 reaches the 0.8 deadline exactly, and momentum then passes.
  EXPECT_EQ(fromSystem(scroll(0, 1)), TapDecision::pass);
}

TEST_F(EventTapThreadTest, RequestsWaitForTheMainQueue) {
  int ended = 0;
  std::vector<RecordedKey> recorded;
  blocker.setOnEndWindowMode([&] { ++ended; });
  blocker.setWindowMode(true);
  EXPECT_EQ(fromSystem(ofType(Type::leftMouseDown)), TapDecision::pass);
  EXPECT_EQ(fromSystem(ofType(Type::rightMouseDown)), TapDecision::swallow);
  EXPECT_EQ(fromSystem(key(kEscape)), TapDecision::swallow);
  // The Escape key counts as typing, so the key time is stamped at once on the tap's thread.
  EXPECT_EQ(blocker.lastKeyTime(), time.now());
  EXPECT_EQ(ended, 0);  // nothing of the engine runs on the tap's thread
  time.runUntilIdle();
  // Two endings: the left click and Escape each ask for one, while the right-button press is only
  // swallowed.
  EXPECT_EQ(ended, 2);

  time.advance(2);
  blocker.setOnRecord([&](std::uint16_t code, std::uint64_t flags) {
    recorded.push_back({code, flags});
  });
  EXPECT_EQ(fromSystem(key(kEscape, 0x20000)), TapDecision::swallow);
  EXPECT_EQ(fromSystem(key(0)), TapDecision::swallow);
  // Key time stays at the stamp from two seconds ago, because recorded keys do not update it.
  EXPECT_EQ(blocker.lastKeyTime(), time.now() - 2);  // recording is not typing
  EXPECT_TRUE(recorded.empty());
  time.runUntilIdle();
  EXPECT_EQ(recorded, (std::vector<RecordedKey>{{53, 0x20000}, {0, 0}}));
  // Recording takes precedence over window mode, so Escape is recorded rather than treated as
  // ending it.
  EXPECT_EQ(ended, 2);  // Escape while recording does not end window mode
}

TEST_F(EventTapThreadTest, TapSwitchedOffBySlownessIsSwitchedOnAgain) {
  blocker.setBlocking(true);
  // The simulated timeout must lead the blocker to switch the tap back on, and blocking then still
  // swallows.
  tap.disableByTimeout();
  EXPECT_TRUE(tap.isEnabled());
  EXPECT_EQ(fromSystem(scroll(2)), TapDecision::swallow);
}

// The road from a click to the engine: window mode ends on the main thread.
using EventBlockerEngineTest = EngineFixture;

TEST_F(EventBlockerEngineTest, ClickInWindowModeEndsItOnTheMainQueue) {
  engine.windowUnderPointer = true;
  // A slide that the next line requires to leave the engine in window mode.
  slide(0, {1, 3, 40, 40}, {2, 3, 65, 40}, {0, 0}, {0, 6}, 1);
  ASSERT_TRUE(windowMode());
  // The callback is invoked directly; the click passes, and window mode stays on until the main
  // queue runs.
  EXPECT_EQ(blocker.blockerCallback(ofType(Type::leftMouseDown)), TapDecision::pass);
  EXPECT_TRUE(windowMode());
  sim.time.runUntilIdle();
  EXPECT_FALSE(windowMode());
  EXPECT_FALSE(blocker.windowMode());
  // Once window mode ends, the pointer hide level must be back to 0.
  EXPECT_EQ(sim.pointer.hideLevel(), 0);
}

}  // namespace
}  // namespace vt
