// Before X11's headers, whose macros take some of the core's names.
#include "gesture/gesture_engine.h"
#include "support/engine_desk.h"

#include "x11_test_desktop.h"

#include <X11/keysym.h>

#include "gesture/event_blocker.h"
#include "platform/keyboard.h"
#include "platform/linux/x11_event_tap_adapter.h"
#include "platform/linux/x11_keyboard.h"
#include "platform/posix/system_clock.h"
#include "platform/sim/sim_time.h"

namespace vt {
namespace {

using Type = TapEventType;

constexpr std::uint16_t kEscape = 53, kA = 0, kB = 11;
constexpr std::uint64_t kLeftShift = EventFlags::shift | EventFlags::leftShift;

TEST(LinuxEventTapAdapterTest, PressesBecomeTheEventsTheBlockerReads) {
  struct KeyCase {
    const char* name;
    std::optional<std::uint16_t> virtualKey;
    std::optional<std::int64_t> keyCode;  // none: not a key down
  };
  const KeyCase keys[] = {
      {"a key", kA, kA},
      {"Escape", kEscape, kEscape},
      {"a key without a virtual key code", std::nullopt, X11EventTapAdapter::kUnknownKey},
      {"the left shift key", 56, std::nullopt},
      {"the right command key", 54, std::nullopt},
      {"caps lock", 57, std::nullopt},
  };
  for (const KeyCase& c : keys) {
    X11TapKeyPress press;
    press.virtualKey = c.virtualKey;
    press.flags = kLeftShift;
    std::optional<TapEvent> event = X11EventTapAdapter::eventFor(press);
    ASSERT_EQ(event.has_value(), c.keyCode.has_value()) << c.name;
    if (!event) continue;
    EXPECT_EQ(event->type, Type::keyDown) << c.name;
    EXPECT_EQ(event->keyCode, *c.keyCode) << c.name;
    EXPECT_EQ(event->flags, kLeftShift) << c.name;
  }

  const std::pair<unsigned, std::optional<std::int32_t>> buttons[] = {
      {1, Type::leftMouseDown}, {2, std::nullopt},      {3, Type::rightMouseDown},
      {4, Type::scrollWheel},   {7, Type::scrollWheel}, {8, std::nullopt},
  };
  for (const auto& [button, type] : buttons) {
    X11TapButtonPress press;
    press.button = button;
    std::optional<TapEvent> event = X11EventTapAdapter::eventFor(press);
    EXPECT_EQ(event ? std::optional(event->type) : std::nullopt, type) << "button " << button;
  }
}

// The event blocker with its tap on the real display, a pretend application focused under the
// pointer. The blocker's main queue runs on virtual time; what the tap posts to it is run while
// waiting for the display.
class X11EventTapAdapterTest : public x11test::FocusedWindowTest {
 protected:
  void SetUp() override {
    FocusedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    keyboard = std::make_unique<X11Keyboard>(*connection);
    tap = std::make_unique<X11EventTapAdapter>(time, time);
    blocker = std::make_unique<EventBlocker>(time, time, *tap);
    blocker->setOnEndWindowMode([this] {
      ++windowModeEnded;
      blocker->setWindowMode(false);
    });
    ASSERT_TRUE(blocker->start());
  }
  void TearDown() override {
    tap.reset();  // its thread calls into the blocker until it stops
    blocker.reset();
  }

  // Runs the blocker's main queue until `done` holds, for at most 5 s of waiting for the
  // display.
  bool mainQueueUntil(const std::function<bool()>& done) {
    return x11test::waitUntil(*connection, [&] {
      time.runUntilIdle();
      return done();
    });
  }
  bool clientGets(int type, unsigned detail) {
    return client->waitForEvent(
        type, [&](const x11test::ReceivedEvent& event) { return event.detail == detail; });
  }
  // How many presses of `detail` the client received so far.
  std::size_t received(int type, unsigned detail) {
    std::vector<x11test::ReceivedEvent> events = client->eventsOfType(type);
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(),
                      [&](const x11test::ReceivedEvent& event) { return event.detail == detail; }));
  }
  unsigned keycodeOf(KeySym keysym) { return XKeysymToKeycode(connection->display(), keysym); }

  SimTime time;
  std::unique_ptr<X11Keyboard> keyboard;
  std::unique_ptr<X11EventTapAdapter> tap;
  std::unique_ptr<EventBlocker> blocker;
  int windowModeEnded = 0;
};

// Events reach a client in the order they were made, so once a later event has arrived, an
// earlier one that has not never will.
TEST_F(X11EventTapAdapterTest, ScrollingIsKeptFromApplicationsWhileBlockingAndMomentumAfter) {
  blocker->setBlocking(true);
  EXPECT_TRUE(tap->grabs().pointer);
  x11test::click(*connection, 4);
  blocker->endBlocking();
  time.advance(EventBlocker::kMomentumWindow - 0.01);
  EXPECT_TRUE(tap->grabs().pointer);
  x11test::click(*connection, 6);  // momentum scrolling, as far as X11 can tell
  time.advance(0.01);
  EXPECT_FALSE(tap->grabs().pointer);

  x11test::click(*connection, 5);
  EXPECT_TRUE(clientGets(ButtonPress, 5));
  EXPECT_EQ(received(ButtonPress, 4), 0u);
  EXPECT_EQ(received(ButtonPress, 6), 0u);
}

TEST_F(X11EventTapAdapterTest, EscapeEndsWindowModeAndIsSwallowedOnlyThere) {
  blocker->setWindowMode(true);
  EXPECT_TRUE(tap->grabs().rightAndEscape);
  ASSERT_TRUE(keyboard->post(kEscape, 0));
  EXPECT_TRUE(mainQueueUntil([&] { return windowModeEnded == 1; }));
  EXPECT_FALSE(tap->grabs().rightAndEscape);
  EXPECT_EQ(blocker->lastKeyTime(), time.now());

  time.advance(1);
  ASSERT_TRUE(keyboard->post(kEscape, 0));
  EXPECT_TRUE(clientGets(KeyPress, keycodeOf(XK_Escape)));
  EXPECT_EQ(received(KeyPress, keycodeOf(XK_Escape)), 1u);
  EXPECT_TRUE(mainQueueUntil([&] { return blocker->lastKeyTime() == time.now(); }));
  EXPECT_EQ(windowModeEnded, 1);
}

TEST_F(X11EventTapAdapterTest, ALeftClickEndsWindowModeAndReachesTheWindowARightOneDoesNot) {
  blocker->setWindowMode(true);
  x11test::click(*connection, 3);
  x11test::click(*connection, 1);
  EXPECT_TRUE(mainQueueUntil([&] { return windowModeEnded == 1; }));
  EXPECT_TRUE(clientGets(ButtonPress, 1));
  EXPECT_EQ(received(ButtonPress, 3), 0u);

  x11test::click(*connection, 3);  // window mode is over: the right button passes again
  EXPECT_TRUE(clientGets(ButtonPress, 3));
}

TEST_F(X11EventTapAdapterTest, RecordingTakesEveryKeyFromApplications) {
  std::vector<RecordedKey> recorded;
  blocker->setOnRecord([&](std::uint16_t code, std::uint64_t flags) {
    recorded.push_back({code, flags});
  });
  EXPECT_TRUE(tap->grabs().keyboard);
  ASSERT_TRUE(keyboard->post(kA, kLeftShift));
  EXPECT_TRUE(mainQueueUntil([&] { return !recorded.empty(); }));
  EXPECT_EQ(recorded, (std::vector<RecordedKey>{{kA, kLeftShift}}));  // the shift key itself
  EXPECT_EQ(blocker->lastKeyTime(), 0);                               // is no key press

  blocker->setOnRecord(nullptr);
  EXPECT_FALSE(tap->grabs().keyboard);
  ASSERT_TRUE(keyboard->post(kB, 0));
  EXPECT_TRUE(clientGets(KeyPress, keycodeOf(XK_b)));
  EXPECT_EQ(received(KeyPress, keycodeOf(XK_a)), 0u);
}

TEST_F(X11EventTapAdapterTest, GrabsFollowTheFlagsAndGoWhenEverythingIsSwitchedOff) {
  // Flags set before the tap runs are followed once it does.
  auto late = std::make_unique<X11EventTapAdapter>(time, time);
  EventBlocker lateBlocker(time, time, *late);
  lateBlocker.setWindowMode(true);
  EXPECT_FALSE(late->grabs().rightAndEscape);
  ASSERT_TRUE(lateBlocker.start());
  EXPECT_TRUE(late->grabs().rightAndEscape);
  late.reset();

  blocker->setBlocking(true);
  blocker->setWindowMode(true);
  blocker->setOnRecord([](std::uint16_t, std::uint64_t) {});
  X11EventTap::Grabs all = tap->grabs();
  EXPECT_TRUE(all.pointer && all.rightAndEscape && all.keyboard);

  // Switching the program off: the engine resets, which ends blocking and would keep momentum
  // swallowed for a moment, and then everything is let go at once.
  blocker->endBlocking();
  EXPECT_TRUE(tap->grabs().pointer);
  blocker->releaseAll();
  X11EventTap::Grabs left = tap->grabs();
  EXPECT_FALSE(left.pointer || left.rightAndEscape);
  EXPECT_TRUE(left.keyboard);  // recording belongs to the settings window
  blocker->setOnRecord(nullptr);
  EXPECT_FALSE(tap->grabs().keyboard);
  x11test::click(*connection, 5);
  EXPECT_TRUE(clientGets(ButtonPress, 5));
}

// A drawing whose fingers rest (a stuck contact, a recording that holds them down for days)
// gives the pointer back to the applications once they have rested ten minutes.
TEST_F(X11EventTapAdapterTest, FingersRestingTenMinutesGiveThePointerBack) {
  EngineDesk desk;  // everything but the blocker and the clock, which are the real tap's
  GestureEngine engine({time, time, desk.sim.screens, desk.config, *blocker, desk.overlay,
                        desk.cursor, desk.mover, desk.debugLog, desk.liveState,
                        desk.settingsVisibility, desk.templates, desk.runner});
  std::vector<std::string> transitions;
  engine.setTrace([&](const Transition& t) { transitions.push_back(describe(t)); });
  const Size pad = kDefaultPadSize;
  auto hand = [&](double moved) {  // two fingers 35 mm apart, moved together
    return TouchFrame{{1, 4, (40 + moved) / pad.width, 0.5, 5},
                      {2, 4, (75 + moved) / pad.width, 0.5, 5}};
  };
  for (int step = 0; step <= 5; ++step) {
    time.advance(0.01);
    engine.handle(hand(step), pad);
  }
  ASSERT_EQ(transitions.back(), "engine: undecided → both fingers moved → drawing");
  EXPECT_TRUE(tap->grabs().pointer);

  time.advance(GestureEngine::kRestLimit - 1);
  EXPECT_TRUE(tap->grabs().pointer);
  x11test::click(*connection, 4);
  time.advance(1 + EventBlocker::kMomentumWindow);
  EXPECT_EQ(transitions.back(), "engine: drawing → rested 10 minutes → idle");
  EXPECT_FALSE(tap->grabs().pointer);
  x11test::click(*connection, 5);
  EXPECT_TRUE(clientGets(ButtonPress, 5));
  EXPECT_EQ(received(ButtonPress, 4), 0u);
}

// The blocker and its tap on the program's own clock, with the date played by the test: a date
// set back or forward an hour moves no grab's end.
TEST_F(X11EventTapAdapterTest, NoGrabOutlivesItsReasonWhenTheDateJumps) {
  for (double step : {-3600.0, 3600.0}) {
    SCOPED_TRACE(step);
    double date = 1.8e9;
    SystemClock clock([&date] { return date; });
    // The main queue's timers run on the machine's steady time, as the program's do.
    SimTime queue(clock.now());
    auto untilReleased = [&] {
      return x11test::waitUntil(*connection, [&] {
        queue.advanceTo(std::max(queue.now(), clock.now()));
        return !tap->grabs().pointer;
      });
    };
    tap.reset();
    tap = std::make_unique<X11EventTapAdapter>(clock, queue);
    EventBlocker dated(clock, queue, *tap);
    ASSERT_TRUE(dated.start());

    dated.setBlocking(true);
    date += step;
    EXPECT_TRUE(tap->grabs().pointer);
    const double ended = clock.now();
    dated.endBlocking();
    date += step;
    EXPECT_EQ(clock.unixTime(), 1.8e9 + 2 * step);  // the date is the one the test set
    EXPECT_TRUE(untilReleased());
    EXPECT_GE(clock.now() - ended, EventBlocker::kMomentumWindow);
    client->clearEvents();
    x11test::click(*connection, 5);
    EXPECT_TRUE(clientGets(ButtonPress, 5));

    // Switching off in the momentum moment lets go at once.
    dated.setBlocking(true);
    dated.endBlocking();
    date -= step;
    dated.releaseAll();
    EXPECT_FALSE(tap->grabs().pointer);
    tap.reset();  // before the blocker its thread calls into
  }
}

}  // namespace
}  // namespace vt
