#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace vt {
namespace {

using Mode = GestureEngine::Mode;
using Lines = std::vector<std::string>;

// The two fingers of the hold-and-slide: 25 mm apart, the right one slides.
const Finger kHeld{1, 3, 40, 40};
const Finger kSlider{2, 3, 65, 40};

// A 1440 × 900 screen with one 600 × 400 window under the pointer, and the engine on it with the
// real window mover.
class WindowModeTest : public EngineFixture {
 protected:
  WindowModeTest() {
    sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}});
    sim.workspace.addApplication(501, "com.example.Notes", "Notes");
    window = sim.accessibility.addWindow(501, {{100, 100}, {600, 400}}, "notes");
    sim.screens.setPointer({400, 600});  // (400, 300) in the window's space
  }

  // The hold-and-slide at `seconds`: finger 2 slides 6 mm down (move) or up (resize), and window
  // mode starts 10 ms later. The fingers stay down.
  void enter(double seconds, bool resize = false) {
    slide(seconds, kHeld, kSlider, {0, 0}, {0, resize ? 6.0 : -6.0}, 1);
    ASSERT_TRUE(windowMode());
    entered = at(seconds + 0.01);
    logLines.clear();
    sim.record.clear();
    transitions.clear();
  }

  // Moves the pointer by screen points (y up).
  void movePointer(double dx, double dy) {
    Point p = sim.screens.pointerLocation();
    sim.screens.setPointer({p.x + dx, p.y + dy});
  }

  Rect windowFrame() const { return sim.accessibility.frame(window); }

  AXElement window;
  double entered = 0;
};

// --- entering and leaving ------------------------------------------------------------------

TEST_F(WindowModeTest, EnteringStartsThePollAndLeavingStopsIt) {
  struct Case {
    bool resize;
    bool tapRunning;
    const char* logLine;
  };
  // Without the event tap a click is only seen by the poll, and the log says so.
  const Case cases[] = {
      {false, false, "창 모드 켬: 이동 (클릭 감지 꺼짐)"},
      {true, false, "창 모드 켬: 크기 (클릭 감지 꺼짐)"},
      {true, true, "창 모드 켬: 크기"},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    const bool resize = c.resize;
    if (c.tapRunning) {
      ASSERT_TRUE(blocker.start());
    }
    sim.time.advanceTo(at(t));
    logLines.clear();
    slide(t, kHeld, kSlider, {0, 0}, {0, resize ? 6.0 : -6.0}, 1);
    ASSERT_TRUE(windowMode());
    EXPECT_EQ(logLines.back(), c.logLine);
    EXPECT_TRUE(blocker.windowMode());
    EXPECT_EQ(windowResizing(), resize);
    // The poll, and the engine's watch on the fingers that still rest on the pad.
    EXPECT_EQ(sim.time.pendingCount(), 2u);
    EXPECT_NEAR(sim.time.nextDueTime() - at(t + 0.01), 1.0 / 60, 1e-6);

    engine.endWindowMode();
    EXPECT_EQ(logLines.back(), "창 모드 끔");
    EXPECT_FALSE(windowMode());
    EXPECT_FALSE(blocker.windowMode());
    EXPECT_FALSE(cursor.isShown());
    EXPECT_FALSE(mover.isActive());
    EXPECT_EQ(sim.time.pendingCount(), 1u);  // the watch on the resting fingers
    engine.endWindowMode();                  // already off: nothing more
    EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "창 모드 끔"), 1);
    lift(t + 0.5);
    t += 1;
  }
}

TEST_F(WindowModeTest, EndedBetweenFramesWithNoFingerDownTheNextTouchIsFresh) {
  enter(0);
  lift(0.05);
  engine.endWindowMode();  // Escape, seen by the event tap
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_EQ(transitions, (Lines{"window: move → click or Escape → off",
                                "engine: ignore → window mode ended → idle"}));
  send(0.5, {kHeld, {2, 3, 75, 40}});
  EXPECT_EQ(mode(), Mode::undecided);
}

TEST_F(WindowModeTest, EndedWhileAFingerIsDownTheTouchIsIgnoredUntilItLifts) {
  enter(0);
  engine.endWindowMode();
  EXPECT_EQ(mode(), Mode::ignore);
  EXPECT_EQ(transitions, Lines{"window: move → click or Escape → off"});
  send(0.05, {kHeld, {2, 3, 75, 40}});
  EXPECT_EQ(mode(), Mode::ignore);
  lift(0.1);
  EXPECT_EQ(mode(), Mode::idle);
}

// --- following the pointer -----------------------------------------------------------------

TEST_F(WindowModeTest, PointerDeltaReachesTheWindowWithTheVerticalNegated) {
  for (bool resize : {false, true}) {
    SCOPED_TRACE(resize ? "resize" : "move");
    const double t = resize ? 1 : 0;
    enter(t, resize);
    const Rect start = windowFrame();
    movePointer(5, 10);  // 10 up and 5 right on screen
    engine.followMouse();
    const Rect expected = resize
                              ? Rect{start.origin, {start.size.width + 5, start.size.height - 10}}
                              : Rect{{start.origin.x + 5, start.origin.y - 10}, start.size};
    EXPECT_EQ(windowFrame(), expected);
    engine.endWindowMode();
    lift(t + 0.5);
    sim.screens.setPointer({400, 600});
  }
}

TEST_F(WindowModeTest, StillPointerFlushesWhatTheThrottleHeldBack) {
  enter(0);
  movePointer(5, 0);
  engine.followMouse();  // written at once
  movePointer(5, 0);
  engine.followMouse();  // at the same instant: held back
  EXPECT_EQ(sim.record.of("window"), Lines{"105 100 600 400"});
  engine.followMouse();  // the pointer did not move
  EXPECT_EQ(sim.record.of("window"), (Lines{"105 100 600 400", "110 100 600 400"}));
  EXPECT_EQ(windowFrame().origin, (Point{110, 100}));
}

TEST_F(WindowModeTest, PollFollowsThePointerSixtyTimesASecond) {
  enter(0);
  // Ten points right over 1/6 s, one point per poll.
  for (int i = 1; i <= 10; ++i) {
    sim.time.advanceTo(entered + (i - 0.5) / 60);
    movePointer(1, 0);
  }
  sim.time.advanceTo(entered + 0.3);
  EXPECT_EQ(windowFrame().origin, (Point{110, 100}));
  EXPECT_TRUE(windowMode());
}

TEST_F(WindowModeTest, ClickEndsWindowModeOnlyAQuarterSecondAfterEntering) {
  enter(0);
  // A button still down from before the gesture.
  sim.screens.setPressedMouseButtons(1);
  sim.time.advanceTo(entered + 0.24);
  EXPECT_TRUE(windowMode());
  sim.screens.setPressedMouseButtons(2);  // the right button is no click
  sim.time.advanceTo(entered + 0.5);
  EXPECT_TRUE(windowMode());
  sim.screens.setPressedMouseButtons(3);
  sim.time.advanceTo(entered + 0.52);
  EXPECT_FALSE(windowMode());
  EXPECT_EQ(transitions.front(), "window: move → click → off");
  EXPECT_EQ(logLines, (Lines{"클릭 → 창 모드 끝", "창 모드 끔"}));
  EXPECT_EQ(sim.time.pendingCount(), 1u);  // the watch on the fingers that are still down
  lift(0.6);
  EXPECT_EQ(sim.time.pendingCount(), 0u);
}

TEST_F(WindowModeTest, ClickSeenAtTheStartOfAFrameEndsItBeforeTheFrameCounts) {
  enter(0);
  send(0.02, {});
  send(0.4, {{5, 3, 60, 30}});
  // The button goes down and the finger lifts before the next poll: the frame's own poll sees
  // the click, and the lift is then no tap.
  sim.screens.setPressedMouseButtons(1);
  send(0.4, {});
  EXPECT_FALSE(windowMode());
  EXPECT_EQ(logLines, (Lines{"클릭 → 창 모드 끝", "창 모드 끔"}));
  EXPECT_EQ(mode(), Mode::idle);
}

// --- taps ----------------------------------------------------------------------------------

TEST_F(WindowModeTest, OnlyAQuickStillLoneTapLateEnoughEndsWindowMode) {
  struct Frame {
    double t;
    std::vector<Finger> touches;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;  // after the entry fingers lifted at 0.02
    bool ends;
  };
  const Finger tap{5, 3, 60, 30};
  // clang-format off
  const Case cases[] = {
      {"quick tap", {{0.4, {tap}}, {0.5, {}}}, true},
      {"lifting state counts as lifted", {{0.4, {tap}}, {0.5, {{5, 5, 60, 30}}}}, true},
      {"moved just under 1.5 mm", {{0.4, {tap}}, {0.45, {{5, 4, 61.4, 30}}}, {0.5, {}}}, true},
      {"moved 1.5 mm", {{0.4, {tap}}, {0.45, {{5, 4, 61.5, 30}}}, {0.5, {}}}, false},
      {"too soon after entering", {{0.2, {tap}}, {0.3, {}}}, false},
      {"held a quarter second", {{0.4, {tap}}, {0.66, {}}}, false},
      {"landed with another finger", {{0.4, {tap, {6, 3, 90, 30}}}, {0.45, {{6, 4, 90, 30}}},
                                      {0.5, {}}}, false},
  };
  // clang-format on
  double base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(base);
    lift(base + 0.02);
    for (const Frame& f : c.frames) send(base + f.t, f.touches);
    EXPECT_EQ(windowMode(), !c.ends);
    if (c.ends) {
      EXPECT_EQ(logLines, (Lines{"탭 → 창 모드 끝", "창 모드 끔"}));
      EXPECT_EQ(transitions,
                (Lines{"window: move → tap → off", "engine: ignore → window mode ended → idle"}));
      // Nothing is left to wait for: the next touch starts afresh.
      EXPECT_EQ(mode(), Mode::idle);
      EXPECT_FALSE(blocker.blocking());
    } else {
      EXPECT_TRUE(logLines.empty()) << testing::PrintToString(logLines);
      engine.endWindowMode();
    }
    lift(base + 0.9);
    base += 1;
  }
}

TEST_F(WindowModeTest, FingersOfTheEntryGestureNeverTap) {
  enter(0);
  // Both lifted quickly, one after the other, well after the tap grace.
  send(0.35, {kHeld});
  send(0.36, {});
  EXPECT_TRUE(windowMode());
  engine.endWindowMode();
  // A carried finger that is still down keeps a new finger from being alone.
  enter(1);
  send(1.4, {kHeld, kSlider, {5, 3, 90, 30}});
  send(1.45, {kHeld, kSlider});
  EXPECT_TRUE(windowMode());
  EXPECT_TRUE(logLines.empty()) << testing::PrintToString(logLines);
}

TEST_F(WindowModeTest, BlockingFollowsTheNumberOfFingers) {
  enter(0);
  EXPECT_TRUE(blocker.blocking());
  send(0.02, {kHeld});
  EXPECT_FALSE(blocker.blocking());
  send(0.03, {kHeld, {3, 3, 90, 30}});
  EXPECT_TRUE(blocker.blocking());
}

// --- the second gesture --------------------------------------------------------------------

TEST_F(WindowModeTest, SecondGestureSwitchesOrEnds) {
  struct Case {
    const char* name;
    bool resize;   // window mode entered resizing
    double slide;  // the new slider's travel, up when positive
    int steps;
    std::optional<bool> after;  // resizing afterwards, or none when window mode ended
    Lines log;
  };
  const Case cases[] = {
      {"move, then resize", false, 6, 10, true, {"창 모드: 크기"}},
      {"resize, then move", true, -6, 10, false, {"창 모드: 이동"}},
      {"move twice ends", false, -6, 10, std::nullopt, {"창 모드 끔"}},
      {"resize twice ends", true, 6, 10, std::nullopt, {"창 모드 끔"}},
      // The slide only needs the setting (4 mm), not the 5 mm of the entry.
      {"just over the setting", false, 4.1, 1, true, {"창 모드: 크기"}},
      {"at the setting", false, 4.0, 1, false, {}},
  };
  double base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(base, c.resize);
    lift(base + 0.02);
    slide(base + 0.1, {3, 3, 40, 40}, {4, 3, 65, 40}, {0, 0}, {0, c.slide}, c.steps);
    EXPECT_EQ(windowMode(), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(windowResizing(), *c.after);
    }
    EXPECT_EQ(logLines, c.log);
    EXPECT_TRUE(blocker.blocking());
    EXPECT_EQ(mode(), Mode::ignore);
    if (c.after && *c.after != c.resize) {
      ASSERT_FALSE(effects("badge").empty());
      EXPECT_EQ(effects("badge").back().rfind(*c.after ? "show resize " : "show move ", 0), 0u);
    }
    engine.endWindowMode();
    lift(base + 0.9);
    base += 1;
  }
}

TEST_F(WindowModeTest, SecondGestureNeedsAHeldFingerAVerticalSlideOnTheRightSide) {
  struct Case {
    const char* name;
    Point fixedMove;
    Point sliderMove;
    Finger slider;
  };
  const Case cases[] = {
      {"the other finger drifted", {0, 2}, {0, 8}, {4, 3, 65, 40}},
      {"less than a quarter is not enough", {0, 1.9}, {0, 7.5}, {4, 3, 65, 40}},
      {"sideways", {0, 0}, {6, 5}, {4, 3, 65, 40}},
      {"slider on the left", {0, 0}, {0, 6}, {4, 3, 15, 40}},
  };
  double base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enter(base);
    lift(base + 0.02);
    slide(base + 0.1, {3, 3, 40, 40}, c.slider, c.fixedMove, c.sliderMove, 1);
    EXPECT_TRUE(windowMode());
    EXPECT_FALSE(windowResizing());
    EXPECT_TRUE(logLines.empty()) << testing::PrintToString(logLines);
    engine.endWindowMode();
    lift(base + 0.9);
    base += 1;
  }
}

TEST_F(WindowModeTest, FingersOfASwitchNeverTapEvenWhenOneLandedAlone) {
  enter(0);
  lift(0.02);
  // The held finger lands a frame early, the slide is quick and it lifts at once.
  send(0.4, {{3, 3, 40, 40}});
  send(0.41, {{3, 4, 40, 40}, {4, 3, 65, 40}});
  send(0.45, {{3, 4, 40, 40}, {4, 4, 65, 46}});
  ASSERT_TRUE(windowResizing());
  send(0.5, {{4, 4, 65, 46}});
  send(0.55, {});
  EXPECT_TRUE(windowMode());
  EXPECT_EQ(logLines, Lines{"창 모드: 크기"});
}

// --- window samples ------------------------------------------------------------------------

struct Sample {
  double drift;
  double dist;
  bool up;
  bool right;
  double spread;
};

TEST_F(WindowModeTest, SampledTouchReportsTheHeldFingersDriftAndTheSlide) {
  struct Case {
    const char* name;
    std::vector<std::vector<Finger>> frames;  // 10 ms apart; every finger lifts afterwards
    std::optional<std::string> logLine;
    std::optional<Sample> sample;
  };
  // clang-format off
  const Case cases[] = {
      {"up on the right, the held finger wobbling back",
       {{{1, 3, 40, 40}, {2, 3, 65, 40}}, {{1, 4, 40.5, 40}, {2, 4, 65, 43}},
        {{1, 4, 40, 40}, {2, 4, 65, 46}}},
       "창 학습: 간격 25mm · 고정 흔들림 0.5mm · 밀기 6.0mm · 위 · 오른쪽 손가락",
       Sample{0.5, 6, true, true, 25}},
      {"down on the left",
       {{{1, 3, 40, 40}, {2, 3, 65, 40}}, {{1, 4, 40, 34}, {2, 4, 65, 40.2}}},
       "창 학습: 간격 25mm · 고정 흔들림 0.2mm · 밀기 6.0mm · 아래 · 왼쪽 손가락",
       Sample{0.2, 6, false, false, 25}},
      // Both moved alike: the second finger counts as held, the first as the slider.
      {"equal distances",
       {{{2, 3, 65, 40}, {1, 3, 40, 40}}, {{2, 4, 65, 43}, {1, 4, 40, 43}}},
       "창 학습: 간격 25mm · 고정 흔들림 3.0mm · 밀기 3.0mm · 위 · 왼쪽 손가락",
       Sample{3, 3, true, false, 25}},
      {"a slide of exactly 2 mm is no slide",
       {{{1, 3, 40, 40}, {2, 3, 65, 40}}, {{1, 4, 40, 40}, {2, 4, 65, 42}}},
       std::nullopt, std::nullopt},
      {"a third finger ends the sample",
       {{{1, 3, 40, 40}, {2, 3, 65, 40}}, {{1, 4, 40, 40}, {2, 4, 65, 45}},
        {{1, 4, 40, 40}, {2, 4, 65, 49}, {3, 3, 90, 40}}},
       "창 학습: 간격 25mm · 고정 흔들림 0.0mm · 밀기 5.0mm · 위 · 오른쪽 손가락",
       Sample{0, 5, true, true, 25}},
  };
  // clang-format on
  std::vector<Sample> told;
  engine.onWindowSample = [&](double drift, double dist, bool up, bool right, double spread) {
    told.push_back({drift, dist, up, right, spread});
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    logLines.clear();
    for (const auto& touches : c.frames) send(t += 0.01, touches);
    lift(t += 0.01);
    EXPECT_EQ(logLines, c.logLine ? Lines{*c.logLine} : Lines{});
    ASSERT_EQ(told.size(), c.sample ? 1u : 0u);
    if (c.sample) {
      EXPECT_NEAR(told[0].drift, c.sample->drift, 1e-9);
      EXPECT_NEAR(told[0].dist, c.sample->dist, 1e-9);
      EXPECT_EQ(told[0].up, c.sample->up);
      EXPECT_EQ(told[0].right, c.sample->right);
      EXPECT_NEAR(told[0].spread, c.sample->spread, 1e-9);
    }
    EXPECT_EQ(mode(), Mode::idle);
    EXPECT_FALSE(blocker.blocking());
    t += 1;
  }
}

TEST_F(WindowModeTest, LiftingOneSampledFingerReportsAtOnceAndIgnoresTheOther) {
  int told = 0;
  engine.onWindowSample = [&](double, double, bool, bool, double) {
    ++told;
    engine.onWindowSample = nullptr;  // the learning flow may stop from inside the hook
  };
  send(0, {kHeld, kSlider});
  send(0.01, {kHeld, {2, 4, 65, 46}});
  send(0.02, {kHeld});
  EXPECT_EQ(told, 1);
  EXPECT_EQ(mode(), Mode::ignore);
  EXPECT_TRUE(blocker.blocking());
  // The finger left behind draws nothing and starts nothing.
  send(0.03, {{1, 4, 50, 50}});
  send(0.04, {{1, 4, 50, 50}, {3, 3, 80, 50}});
  EXPECT_EQ(mode(), Mode::ignore);
  lift(0.05);
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_FALSE(blocker.blocking());
  EXPECT_EQ(told, 1);
}

// --- a window on the simulated desktop -----------------------------------------------------

TEST_F(WindowModeTest, WindowFollowsThePointerUntilTheModeEnds) {
  struct Case {
    const char* name;
    std::function<void(double base)> end;  // from 0.5 s after `base`
    Lines log;
    std::string ending;  // the window mode transition it makes
  };
  const Case cases[] = {
      {"tap",
       [this](double base) {
         send(base + 0.5, {{5, 3, 60, 30}});
         send(base + 0.6, {});
       },
       {"탭 → 창 모드 끝", "창 모드 끔"},
       "window: move → tap → off"},
      {"click",
       [this](double base) {
         sim.screens.setPressedMouseButtons(1);
         sim.time.advanceTo(at(base + 0.6));
       },
       {"클릭 → 창 모드 끝", "창 모드 끔"},
       "window: move → click → off"},
      {"Escape at the event tap",
       [this](double) {
         sim.eventTap.inject({.type = TapEventType::keyDown, .keyCode = 53});
         sim.time.runUntilIdle();
       },
       {"창 모드 끔"},
       "window: move → click or Escape → off"},
      {"same gesture",
       [this](double base) {
         slide(base + 0.5, {3, 3, 40, 40}, {4, 3, 65, 40}, {0, 0}, {0, -6}, 2);
         lift(base + 0.6);
       },
       {"창 모드 끔"},
       "window: move → same gesture → off"},
  };
  ASSERT_TRUE(blocker.start());
  double base = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.screens.setPressedMouseButtons(0);
    sim.screens.setPointer({400, 600});
    sim.accessibility.set(window, ax::kPosition, Point{100, 100});
    enter(base);
    lift(base + 0.02);
    // The pointer travels 30 right and 20 down, in steps between polls.
    for (int i = 1; i <= 10; ++i) {
      sim.time.advanceTo(at(base + 0.05 + i * 0.02));
      movePointer(3, -2);
    }
    sim.time.advanceTo(at(base + 0.4));
    EXPECT_EQ(windowFrame(), (Rect{{130, 120}, {600, 400}}));
    c.end(base);
    EXPECT_FALSE(windowMode());
    EXPECT_EQ(logLines, c.log);
    EXPECT_EQ(std::count(transitions.begin(), transitions.end(), c.ending), 1);
    EXPECT_FALSE(mover.isActive());
    EXPECT_EQ(mode(), Mode::idle);
    // The pointer moving on leaves the window where it is.
    movePointer(50, 50);
    sim.time.advance(0.1);
    EXPECT_EQ(windowFrame(), (Rect{{130, 120}, {600, 400}}));
    base += 1;
  }
}

}  // namespace
}  // namespace vt
