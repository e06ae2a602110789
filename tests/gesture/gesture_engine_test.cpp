/*
 * Checks how the gesture engine turns two-finger trackpad frames into modes (undecided, drawing,
 * ignored, window sampling, idle) through the EngineFixture helpers, which send frames at
 * simulated times and record log lines, transitions and overlay, badge and pointer effects. Each
 * test sets config or engine hooks first, drives a touch with send, slide or lift, then compares
 * the mode, the blocker state and the recorded effects. Several tests loop over a case table on
 * one fixture, so each iteration must clear the records and end its touch with a lift. Later
 * iterations also move the clock forward so their timing checks stay apart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace vt {
namespace {

using Mode = GestureEngine::Mode;
using Lines = std::vector<std::string>;

// Two fingers 35 mm apart (wide at the default 28 mm), 25 mm apart (narrow, but far enough for
// the window gesture) and 20 mm apart (too close for the window gesture).
constexpr double kLeft = 40;
// Every finger in this file lands on this row unless a test moves it, so a pair's spread is just
// the difference of the x values: kLeft + 35 gives 35 mm.
constexpr double kRow = 40;

// Adds one helper to the shared fixture for tests that only care about what is logged after the
// first line of a touch.
class GestureEngineTest : public EngineFixture {
 protected:
  // The log after the touch-down line.
  Lines logAfterBegin() const {
    // Fails the test if nothing was logged, and returns early so that begin() + 1 is never taken
    // on an empty vector.
    EXPECT_FALSE(logLines.empty());
    if (logLines.empty()) return {};
    // rfind with position 0 only matches at the start, so this checks that the first line is the
    // touch-down line.
    EXPECT_EQ(logLines.front().rfind("시작 간격 ", 0), 0u) << logLines.front();
    return Lines(logLines.begin() + 1, logLines.end());
  }
};

// --- touch-down --------------------------------------------------------------------------

TEST_F(GestureEngineTest, SpreadAtTheSettingIsWideAndJustBelowIsNarrow) {
  // spreadSetting is the configured wide threshold; the second finger always lands exactly 28 mm
  // from the first, so each row checks one side of that threshold.
  struct Case {
    double spreadSetting;
    double major;
    bool drawEnabled;
    bool wide;
    Lines overlay;
    std::string logLine;
  };
  // The second row shows the comparison is inclusive: a 28 mm spread against a 28.01 setting is
  // logged as narrow, with no early overlay.
  const Case cases[] = {
      {28.0, 5, true, true, {"path 0", "show"}, "시작 간격 28mm(글자) 크기 5.00/5.00"},
      {28.01, 5, true, false, {}, "시작 간격 28mm(스크롤) 크기 5.00/5.00"},
      // A thumb or drawing switched off: still wide, but nothing is drawn early.
      {28.0, 10.5, true, true, {}, "시작 간격 28mm(글자) 크기 10.50/5.00"},
      {28.0, 5, false, true, {}, "시작 간격 28mm(글자) 크기 5.00/5.00"},
  };
  // Each case starts one second after the previous one, so no key or rest timing carries over
  // between cases.
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine + " at setting " + std::to_string(c.spreadSetting));
    config.setSpreadMM(c.spreadSetting);
    config.setDrawEnabled(c.drawEnabled);
    // Clearing both records makes the overlay and log checks see only this case's touch-down.
    sim.record.clear();
    logLines.clear();
    // Only the first finger takes the case's major size; the second keeps the default, which is
    // why the log line shows the case's size before the default 5.00.
    send(t, {{1, 3, kLeft, kRow, c.major}, {2, 3, kLeft + 28, kRow}});
    EXPECT_EQ(mode(), Mode::undecided);
    EXPECT_EQ(effects("overlay"), c.overlay);
    EXPECT_EQ(logLines, Lines{c.logLine});
    // Lifting returns the engine to idle, so the next case gets a fresh touch-down.
    lift(t + 0.01);
    t += 1;
  }
}

// The start spread is the distance between the landing points, and the first path point is their
// midpoint.
TEST_F(GestureEngineTest, TouchDownKeepsStartPositionsAndTheFirstMidpointInMillimetres) {
  // A pad size other than the default, passed with the frame, to check it reaches the overlay.
  const Size pad{100, 60};
  // Worked numbers: fingers at (20, 30) and (50, 10) give a midpoint of (35, 20) and a spread of
  // sqrt(30² + 20²) ≈ 36.06, logged as 36 mm.
  send(0, {{7, 3, 20, 30}, {9, 4, 50, 10}}, pad);
  EXPECT_EQ(overlay.padSize, pad);
  // Wide enough to draw: the overlay shows the first point and the fingers as they landed.
  ASSERT_EQ(overlay.lastFingers().size(), 2u);
  // The overlay gets the landing positions as sent, in the order the fingers were sent.
  EXPECT_NEAR(overlay.lastFingers()[0].x, 20, 1e-9);
  EXPECT_NEAR(overlay.lastFingers()[1].y, 10, 1e-9);
  ASSERT_EQ(overlay.lastPath().size(), 1u);
  EXPECT_NEAR(overlay.lastPath()[0].x, 35, 1e-9);
  EXPECT_NEAR(overlay.lastPath()[0].y, 20, 1e-9);
  EXPECT_EQ(logLines, Lines{"시작 간격 36mm(글자) 크기 5.00/5.00"});
}

// The first frame has only one touching contact, since codes 5 and 1 do not count; the second has
// two in state 4, so it starts a touch.
TEST_F(GestureEngineTest, OnlyStatesThreeAndFourTouch) {
  // A lifting contact (state 5) or any other code does not make a two-finger touch.
  send(0, {{1, 5, kLeft, kRow}, {2, 3, 75, kRow}, {3, 1, 90, kRow}});
  EXPECT_EQ(mode(), Mode::idle);
  send(0.01, {{1, 4, kLeft, kRow}, {2, 4, 75, kRow}, {3, 7, 90, kRow}});
  EXPECT_EQ(mode(), Mode::undecided);
}

// --- typing and palms ----------------------------------------------------------------------

TEST_F(GestureEngineTest, TypingAndPalmRejectionAtTouchDown) {
  // keyAgo feeds the typing test and palmMajor the palm test; a palmMajor of 0 turns palm
  // rejection off.
  struct Case {
    const char* name;
    double keyAgo;  // seconds since the last key press
    double palmMajor;
    bool training;
    std::vector<Finger> touches;
    std::optional<std::string> logLine;  // the rejection, or none when the touch begins
  };
  // clang-format off
  const Case cases[] = {
      {"resting hand right after a key", 0.5, 0, false,
       {{1, 3, 30, kRow, 12.5}, {2, 3, 60, kRow}}, "무시(타이핑) 간격 30mm 크기 12.50"},
      {"hand of exactly 12 is not big", 0.5, 0, false,
       {{1, 3, 30, kRow, 12}, {2, 3, 60, kRow}}, std::nullopt},
      {"two hands more than 70 mm apart", 0.5, 0, false,
       {{1, 3, 30, kRow}, {2, 3, 101, kRow}}, "무시(타이핑) 간격 71mm 크기 5.00"},
      {"exactly 70 mm apart is not typing", 0.5, 0, false,
       {{1, 3, 30, kRow}, {2, 3, 100, kRow}}, std::nullopt},
      {"a big lifting contact is not a typing hand", 0.5, 0, false,
       {{1, 3, 30, kRow}, {2, 3, 60, kRow}, {3, 5, 90, kRow, 15}}, std::nullopt},
      {"a key exactly one second ago no longer counts", 1.0, 0, false,
       {{1, 3, 30, kRow, 12.5}, {2, 3, 60, kRow}}, std::nullopt},
      {"palm rejection off at 0", 10, 0, false,
       {{1, 3, 30, kRow, 30}, {2, 3, 60, kRow}}, std::nullopt},
      {"palm among the touching contacts", 10, 8, false,
       {{1, 3, 30, kRow, 9}, {2, 3, 60, kRow}}, "무시(손바닥) 간격 30mm 크기 9.00"},
      {"palm lifting off counts too", 10, 8, false,
       {{1, 3, 30, kRow}, {2, 3, 60, kRow, 6}, {3, 5, 90, kRow, 9}},
       "무시(손바닥) 간격 30mm 크기 6.00"},
      {"a contact of exactly the palm size is not a palm", 10, 8, false,
       {{1, 3, 30, kRow, 8}, {2, 3, 60, kRow}}, std::nullopt},
      {"training turns both tests off", 0.5, 8, true,
       {{1, 3, 30, kRow, 12.5}, {2, 3, 100.5, kRow}}, std::nullopt},
  };
  // clang-format on
  double t = 0;
  // From the rows below: a key within one second makes a contact above 12 or a spread above 70 mm
  // count as typing, checked only on touching contacts. A palm is any contact, lifting ones
  // included, larger than palmMajor, and training skips both tests.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.setPalmMajor(c.palmMajor);
    // A set training letter puts the engine in training; the letter itself does not matter here.
    engine.trainingLetter = c.training ? std::optional<std::string>("A") : std::nullopt;
    // The last key time is set relative to this case's touch-down, so keyAgo is exactly the gap
    // the engine sees.
    blocker.setLastKeyTime(at(t) - c.keyAgo);
    logLines.clear();
    send(t, c.touches);
    // A rejected touch is logged with its reason and only that line; an accepted one logs only the
    // touch-down line.
    if (c.logLine) {
      EXPECT_EQ(mode(), Mode::ignore);
      EXPECT_EQ(logLines, Lines{*c.logLine});
    } else {
      EXPECT_EQ(mode(), Mode::undecided);
      ASSERT_EQ(logLines.size(), 1u);
      EXPECT_EQ(logLines[0].rfind("시작 간격 ", 0), 0u);
    }
    // Both rejected and accepted touches must end in idle once every finger lifts.
    lift(t + 0.01);
    EXPECT_EQ(mode(), Mode::idle);
    // Two seconds between cases keeps each key time from reaching the next case's one-second
    // window.
    t += 2;
  }
}

// Palm rejection also applies after touch-down, while the pair is still undecided.
TEST_F(GestureEngineTest, PalmWhileUndecidedIgnoresTheTouch) {
  config.setPalmMajor(8);
  send(0, {{1, 3, kLeft, kRow}, {2, 3, 75, kRow}});
  ASSERT_EQ(mode(), Mode::undecided);
  // The palm lands as a lifting contact; the two fingers have not moved.
  send(0.01, {{1, 4, kLeft, kRow}, {2, 4, 75, kRow}, {3, 5, 100, 10, 9}});
  EXPECT_EQ(mode(), Mode::ignore);
  // The touch-down showed the early overlay, so ignoring the touch has to hide it again.
  EXPECT_EQ(effects("overlay"), (Lines{"path 0", "show", "hide"}));
}

// --- classification ------------------------------------------------------------------------

struct ClassifyCase {
  // Rows are named so each shows up as its own test through PrintTo and the name generator.
  const char* name;
  // Runs before the touch to change settings or put the engine in training; an empty function
  // means defaults.
  std::function<void(Config&, GestureEngine&)> setup;
  Finger first;  // both land at t = 0
  Finger second;
  Point move0;  // each finger's total movement, in `steps` frames 10 ms apart
  Point move1;
  int steps;
  Mode mode;
  bool blocking;
  Lines log;    // after the touch-down line
  // Empty when no badge should have been shown at all.
  Lines badge;  // the window-mode badge coming and going
};

// Lets gtest print a failing row as its name instead of the bytes of the struct.
void PrintTo(const ClassifyCase& row, std::ostream* os) {
  *os << row.name;
}

class ClassifyTest : public GestureEngineTest,
                     public ::testing::WithParamInterface<ClassifyCase> {};

// Every row must end with the pointer not hidden and with no window grabbed, whatever the mode and
// badge were on the way.
TEST_P(ClassifyTest, DecidesAfterTheMoves) {
  const ClassifyCase& c = GetParam();
  // setup is a std::function, so it is called only when a row gives one.
  if (c.setup) c.setup(config, engine);
  slide(0, c.first, c.second, c.move0, c.move1, c.steps);
  EXPECT_EQ(mode(), c.mode);
  EXPECT_EQ(blocker.blocking(), c.blocking);
  EXPECT_EQ(logAfterBegin(), c.log);
  EXPECT_EQ(effects("badge"), c.badge);
  EXPECT_EQ(sim.pointer.hideLevel(), 0);
  EXPECT_TRUE(engine.windowStarts.empty());
}

// Both the first finger and its partners land on kRow, so the partner's offset is the start
// spread.
const Finger kA{1, 3, kLeft, kRow};
// 35 mm is wide at the default. Worked pinch: moves of +5 and −5 leave 25 mm, a change of 10/35 ≈
// 29%, so it is no letter. Moving the partner 8.75 mm gives 43.75 mm, exactly 25%, and still
// draws, so the limit is above a quarter.
const Finger kWide{2, 3, kLeft + 35, kRow};
// 25 mm is narrow but far enough for a window gesture: one finger nearly still and the other
// sliding makes a held slide. Both moving 3.6 mm is a scroll, with the fixed and sliding distances
// logged.
const Finger kNarrow{2, 3, kLeft + 25, kRow};
// 20 mm is too close for the window gesture. Per the rows, moving 3.5 mm still waits and 3.6 mm
// makes a scroll left to the system.
const Finger kClose{2, 3, kLeft + 20, kRow};
// Both thumbs have major 11, which the rows treat as thumbs, so a wide pair moving together is
// still no letter.
const Finger kThumbA{1, 3, kLeft, kRow, 11};
const Finger kThumbB{2, 3, kLeft + 35, kRow, 11};

// Training lets a narrow pair draw. At a start spread of 1 mm or less the change counts in
// millimetres: 0.5 mm growing to 0.8 mm is 0.3 mm, logged as 30%.
void train(Config&, GestureEngine& engine) {
  engine.trainingLetter = "A";
}
// With a window fix limit of 1.0, a still finger moving 1.9 mm still counts as held but 2.0 mm
// does not.
void smallFixLimit(Config& config, GestureEngine&) {
  config.setWinFixMax(1.0);
}
// With drawing off, a wide pair can be a window candidate, but moving together leaves it
// undecided.
void drawingOff(Config& config, GestureEngine&) {
  config.setDrawEnabled(false);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Classification, ClassifyTest, ::testing::Values(
    ClassifyCase{"WideMovingTogetherDraws", {},
                 kA, kWide, {3, 4}, {3, 4}, 5, Mode::drawing, true, {}, {}},
    ClassifyCase{"WideWaitsForBothFingersPastOneAndAHalfMillimetres", {},
                 kA, kWide, {0, 1.5}, {0, 6}, 1, Mode::undecided, false, {}, {}},
    ClassifyCase{"WidePinchingIsNoLetter", {},
                 kA, kWide, {5, 0}, {-5, 0}, 1, Mode::ignore, false,
                 {"글자 아님(간격 29% 변함)"}, {}},
    ClassifyCase{"WideSpreadChangingExactlyAQuarterStillDraws", {},
                 kA, kWide, {0, 2}, {8.75, 2}, 1, Mode::drawing, true, {}, {}},
    ClassifyCase{"WideMovingApartIsNoLetter", {},
                 kA, kWide, {0, 3}, {0, -3}, 1, Mode::ignore, false,
                 {"글자 아님(반대 방향)"}, {}},
    ClassifyCase{"WideWithAThumbIsNoLetter", {},
                 kThumbA, kThumbB, {3, 3}, {3, 3}, 1, Mode::ignore, false,
                 {"글자 아님(엄지)"}, {}},
    ClassifyCase{"NarrowMovingThreeAndAHalfMillimetresWaits", {},
                 kA, kClose, {0, 3.5}, {0, 3.5}, 1, Mode::undecided, false, {}, {}},
    ClassifyCase{"NarrowMovingFurtherIsAScrollLeftToTheSystem", {},
                 kA, kClose, {0, 3.6}, {0, 3.6}, 1, Mode::ignore, false, {}, {}},
    ClassifyCase{"WindowCandidateMovingTogetherIsAScroll", {},
                 kA, kNarrow, {0, 3.6}, {0, 3.6}, 1, Mode::ignore, false,
                 {"창 후보 탈락(스크롤로 봄): 고정 3.6mm · 밀기 3.6mm"}, {}},
    ClassifyCase{"WindowCandidateScrollingWithNoFingerNearlyStillIsNotLogged", {},
                 kA, kNarrow, {0, 4.5}, {0, 4.5}, 1, Mode::ignore, false, {}, {}},
    ClassifyCase{"WindowCandidateWithADriftingFinger", {},
                 kA, kNarrow, {0, 3}, {0, 6}, 1, Mode::ignore, false,
                 {"창 후보 탈락: 고정 3.0mm · 밀기 6.0mm · 0.01초",
                  "창 후보 탈락(스크롤로 봄): 고정 3.0mm · 밀기 6.0mm"}, {}},
    ClassifyCase{"HeldSlideWithNoWindowUnderThePointer", {},
                 kA, kNarrow, {0, 0}, {0, 6}, 6, Mode::ignore, true, {},
                 {"show resize 485 285", "hide"}},
    ClassifyCase{"HeldSlideSidewaysIsSwallowedWithoutABadge", {},
                 kA, kNarrow, {0, 0}, {6, 0}, 1, Mode::ignore, true, {}, {}},
    ClassifyCase{"HeldSlideOnTheOtherSideIsSwallowedWithoutABadge", {},
                 kA, kNarrow, {0, 6}, {0, 0}, 1, Mode::ignore, true, {}, {}},
    ClassifyCase{"SlideOnTheLeftWhenTheSettingSaysSo",
                 [](Config& config, GestureEngine&) { config.setWinSlideRight(false); },
                 kA, kNarrow, {0, 6}, {0, 0}, 1, Mode::ignore, true, {},
                 {"show resize 485 285", "hide"}},
    ClassifyCase{"SmallFixLimitStillAllowsJustUnderTwoMillimetres", smallFixLimit,
                 kA, kNarrow, {0, 1.9}, {0, 10}, 1, Mode::ignore, true, {},
                 {"show resize 485 285", "hide"}},
    ClassifyCase{"SmallFixLimitTwoMillimetresIsNotHeld", smallFixLimit,
                 kA, kNarrow, {0, 2}, {0, 10}, 1, Mode::ignore, false,
                 {"창 후보 탈락: 고정 2.0mm · 밀기 10.0mm · 0.01초",
                  "창 후보 탈락(스크롤로 봄): 고정 2.0mm · 밀기 10.0mm"}, {}},
    ClassifyCase{"WindowGesturesOffMakeAHeldSlideAScroll",
                 [](Config& config, GestureEngine&) { config.setMoveEnabled(false); },
                 kA, kNarrow, {0, 0}, {0, 6}, 1, Mode::ignore, false, {}, {}},
    ClassifyCase{"TooCloseForTheWindowGestureIsAScroll", {},
                 kA, kClose, {0, 0}, {0, 6}, 1, Mode::ignore, false, {}, {}},
    ClassifyCase{"DrawingOffMakesAWidePairAWindowCandidate", drawingOff,
                 kA, kWide, {0, 0}, {0, -6}, 1, Mode::ignore, true, {},
                 {"show move 485 285", "hide"}},
    ClassifyCase{"DrawingOffLeavesAWidePairUndecided", drawingOff,
                 kA, kWide, {0, 6}, {0, 6}, 1, Mode::undecided, false, {}, {}},
    ClassifyCase{"TrainingDrawsANarrowPair", train,
                 kA, kClose, {3, 3}, {3, 3}, 1, Mode::drawing, true, {}, {}},
    // With a start spread of 1 mm or less the change is in millimetres, not a share.
    ClassifyCase{"TrainingWithFingersTogetherMeasuresTheChangeInMillimetres", train,
                 kA, {2, 3, kLeft + 0.5, kRow}, {0, 2}, {0.3, 2}, 1, Mode::ignore, false,
                 {"글자 아님(간격 30% 변함)"}, {}}),
    [](const ::testing::TestParamInfo<ClassifyCase>& row) { return row.param.name; });
// clang-format on

// --- early feedback ------------------------------------------------------------------------

TEST_F(GestureEngineTest, EarlyOverlayFollowsTheUndecidedStrokeAndCarriesIntoTheDrawing) {
  // One frame moving each finger about 1.1 mm, below the 1.5 mm both fingers must pass before
  // drawing.
  slide(0, kA, kWide, {0.5, 1}, {0.5, 1}, 1);  // not yet moved far enough
  EXPECT_EQ(mode(), Mode::undecided);
  // Both fingers have now moved 3 mm the same way, so the stroke is a drawing.
  send(0.02, {{1, 4, kLeft + 3, kRow + 3}, {2, 4, kLeft + 38, kRow + 3}});
  EXPECT_EQ(mode(), Mode::drawing);
  // Undecided frames redraw the early overlay before classifying; the drawing shows it again.
  EXPECT_EQ(effects("overlay"), (Lines{"path 0", "show", "path 2", "path 3", "path 3"}));
  ASSERT_EQ(overlay.lastFingers().size(), 2u);
  // The overlay gets the current finger positions, not the landing ones.
  EXPECT_EQ(overlay.lastFingers()[1].x, kLeft + 38);
  // The last path point is this frame's midpoint: (kLeft + 3 + kLeft + 38) / 2 = kLeft + 20.5.
  EXPECT_EQ(overlay.lastPath().back().x, kLeft + 20.5);
}

// Whichever way the touch ends, the early overlay shown at touch-down must end hidden.
TEST_F(GestureEngineTest, EarlyOverlayIsClearedWhenTheTouchIsNotALetter) {
  struct Case {
    const char* name;
    std::vector<Finger> next;
    Mode mode;
  };
  // The pinch row narrows 35 mm to 25 mm, about a 29% change, so it is no letter.
  const Case cases[] = {
      {"third finger", {{1, 4, kLeft, kRow}, {2, 4, 75, kRow}, {3, 3, 100, 10}}, Mode::ignore},
      {"one finger lifted", {{1, 4, kLeft, kRow}}, Mode::idle},
      {"all lifted", {}, Mode::idle},
      {"pinch", {{1, 4, kLeft + 5, kRow}, {2, 4, 70, kRow}}, Mode::ignore},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the record lets back() be this case's last overlay effect.
    sim.record.clear();
    send(t, {{1, 3, kLeft, kRow}, {2, 3, 75, kRow}});
    send(t + 0.01, c.next);
    EXPECT_EQ(mode(), c.mode);
    ASSERT_FALSE(effects("overlay").empty());
    EXPECT_EQ(effects("overlay").back(), "hide");
    EXPECT_FALSE(overlay.isVisible());
    // Ends any touch still ignored so the next case starts from idle.
    lift(t + 0.02);
    t += 1;
  }
}

// The badge needs the sliding finger past 2 mm and at least 0.1 s into the touch; it hides the
// pointer and shows the cursor while the mode stays undecided.
TEST_F(GestureEngineTest, BadgeShowsEarlyForAHeldSlideAndGoesWhenTheTouchEnds) {
  send(0, {kA, kNarrow});
  // The slider passes 2 mm before 0.1 s: too soon for the badge.
  send(0.05, {kA, {2, 4, kLeft + 25, kRow + 2.5}});
  EXPECT_TRUE(effects("badge").empty());
  // At 0.12 s and 3 mm out, both conditions hold.
  send(0.12, {kA, {2, 4, kLeft + 25, kRow + 3}});
  EXPECT_EQ(effects("badge"), Lines{"show resize 485 285"});
  EXPECT_EQ(effects("pointer"), Lines{"hide"});
  EXPECT_TRUE(cursor.isShown());
  EXPECT_EQ(mode(), Mode::undecided);
  send(0.14, {kA, {2, 4, kLeft + 25, kRow + 4}});
  EXPECT_EQ(effects("badge"), Lines{"show resize 485 285"});  // shown once
  // Lifting one finger ends the touch: the badge hides, the pointer returns and the cursor goes.
  send(0.16, {kA});
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_EQ(effects("badge"), (Lines{"show resize 485 285", "hide"}));
  EXPECT_EQ(effects("pointer"), (Lines{"hide", "show"}));
  EXPECT_FALSE(cursor.isShown());
}

// --- window mode entry ---------------------------------------------------------------------

TEST_F(GestureEngineTest, HeldSlideWithoutAWindowIgnoresTheTouchWithBlockingOn) {
  // Six frames of a held slide with no window under the pointer: the engine ignores the rest of
  // the touch but keeps blocking.
  slide(0, kA, kNarrow, {0, 0}, {0, 6}, 6);
  EXPECT_EQ(mode(), Mode::ignore);
  EXPECT_TRUE(blocker.blocking());
  EXPECT_FALSE(windowMode());
  EXPECT_FALSE(cursor.isShown());
  // Further movement, even drawing-like, stays ignored until every finger lifts.
  send(0.2, {{1, 4, kLeft + 10, kRow + 10}, {2, 4, kLeft + 35, kRow + 10}});
  send(0.3, {kA});
  EXPECT_EQ(mode(), Mode::ignore);
  EXPECT_TRUE(blocker.blocking());
  // After the last finger lifts, blocking ends and momentum stays suppressed for 0.8 s more.
  lift(0.4);
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_FALSE(blocker.blocking());
  EXPECT_EQ(blocker.suppressMomentumUntil(), at(0.4) + 0.8);
}

// Which mode the held slide picks depends on its direction and the setting: sliding the way
// winMoveUp names moves the window, the other way resizes it.
TEST_F(GestureEngineTest, HeldVerticalSlideGrabsTheWindowAndEntersWindowMode) {
  struct Case {
    double slide;  // mm, up when positive
    bool moveUp;   // the setting: sliding up moves
    bool resize;
  };
  // Each row is {slide mm, moveUp setting, expected resize}; +6 mm with moveUp false gives resize,
  // and −6 mm with moveUp true also gives resize.
  const Case cases[] = {{6, false, true}, {-6, false, false}, {6, true, false}, {-6, true, true}};
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slide " << c.slide << " moveUp " << c.moveUp);
    config.setWinMoveUp(c.moveUp);
    // Stands in for a window being found under the pointer, so the grab succeeds.
    engine.windowUnderPointer = true;
    engine.windowStarts.clear();
    sim.record.clear();
    slide(t, kA, kNarrow, {0, 0}, {0, c.slide}, 1);
    ASSERT_EQ(engine.windowStarts.size(), 1u);
    // Both finger ids are carried into window mode, so the window gesture keeps following them.
    EXPECT_EQ(engine.windowStarts[0].carry, (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(engine.windowStarts[0].resize, c.resize);
    EXPECT_TRUE(windowMode());
    EXPECT_EQ(mode(), Mode::ignore);
    EXPECT_TRUE(blocker.blocking());
    EXPECT_TRUE(blocker.windowMode());
    // Shown while the window is grabbed, and again as window mode starts.
    const std::string badge = c.resize ? "show resize 485 285" : "show move 485 285";
    EXPECT_EQ(effects("badge"), (Lines{badge, badge}));
    EXPECT_EQ(effects("pointer"), Lines{"hide"});
    // Each case must leave window mode before the next grab.
    engine.reset();
    t += 1;
  }
}

// The early badge shown before the grab is kept, and the badge is shown again at the grab and as
// window mode starts: three shows, no hide.
TEST_F(GestureEngineTest, EarlyBadgeStaysWhenWindowModeStarts) {
  engine.windowUnderPointer = true;
  send(0, {kA, kNarrow});
  // A −3 mm slide, with the move-up setting at its default, makes the badge show move rather than
  // resize.
  send(0.12, {kA, {2, 4, kLeft + 25, kRow - 3}});
  send(0.14, {kA, {2, 4, kLeft + 25, kRow - 6}});
  EXPECT_TRUE(windowMode());
  EXPECT_EQ(effects("badge"),
            (Lines{"show move 485 285", "show move 485 285", "show move 485 285"}));
  EXPECT_EQ(effects("pointer"), Lines{"hide"});
  EXPECT_TRUE(cursor.isShown());
}

// --- fingers coming and going --------------------------------------------------------------

TEST_F(GestureEngineTest, ThreeFingersAreIgnoredUntilEveryFingerLifts) {
  // Three touching contacts ignore the touch; dropping back to two or one keeps it ignored until
  // all lift.
  const std::vector<Finger> three{{1, 3, 30, kRow}, {2, 3, 60, kRow}, {3, 3, 90, kRow}};
  struct Case {
    const char* name;
    std::vector<std::vector<Finger>> frames;
  };
  const Case cases[] = {
      {"at touch-down", {three}},
      {"third finger while undecided", {{kA, kWide}, three}},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The time advances before each frame, so every frame in the case has its own time.
    for (const auto& f : c.frames) send(t += 0.01, f);
    EXPECT_EQ(mode(), Mode::ignore);
    send(t += 0.01, {kA, kWide});  // down to two: still ignored
    send(t += 0.01, {kA});
    EXPECT_EQ(mode(), Mode::ignore);
    lift(t += 0.01);
    EXPECT_EQ(mode(), Mode::idle);
    // A fresh touch after the full lift is classified again as usual.
    send(t += 0.01, {kA, kWide});
    EXPECT_EQ(mode(), Mode::undecided);
    lift(t += 0.01);
  }
}

// When one finger's id is replaced while undecided, the engine starts a new touch from the new
// pair without logging a transition.
TEST_F(GestureEngineTest, ReplacedFingerWhileUndecidedStartsTheTouchAgain) {
  send(0, {kA, kWide});
  send(0.01, {{1, 4, kLeft, kRow + 1}, {2, 4, 75, kRow + 1}});
  ASSERT_EQ(overlay.lastPath().size(), 2u);
  // Id 2 is gone and id 3 lands. The new spread is sqrt(30² + 9²) ≈ 31.3, logged as 31 mm.
  send(0.02, {{1, 4, kLeft, kRow + 1}, {3, 3, 70, kRow + 10}});
  EXPECT_EQ(mode(), Mode::undecided);
  EXPECT_EQ(transitions, (Lines{"engine: idle → two fingers → undecided"}));
  // The new pair's landing positions and a one-point stroke.
  ASSERT_EQ(overlay.lastFingers().size(), 2u);
  EXPECT_EQ(overlay.lastFingers()[0].y, kRow + 1);
  EXPECT_EQ(overlay.lastFingers()[1].y, kRow + 10);
  EXPECT_EQ(overlay.lastPath().size(), 1u);
  EXPECT_EQ(logLines,
            (Lines{"시작 간격 35mm(글자) 크기 5.00/5.00", "시작 간격 31mm(글자) 크기 5.00/5.00"}));
  // The early overlay of the first pair is finished and shown afresh.
  EXPECT_EQ(effects("overlay"), (Lines{"path 0", "show", "path 2", "hide", "path 0", "show"}));
}

// --- hooks ---------------------------------------------------------------------------------

TEST_F(GestureEngineTest, CalibrationIsToldEachTouchDownOnceAndTheTouchIgnored) {
  // With a calibration hook set, each touch-down reports its spread and its larger major size, the
  // touch is ignored, and nothing is logged or drawn.
  std::vector<std::pair<double, double>> told;
  engine.onCalibrate = [&](double spread, double major) { told.emplace_back(spread, major); };
  // Majors 7 and 8.5 at a 30 mm spread are reported as (30, 8.5).
  send(0, {{1, 3, 30, kRow, 7}, {2, 3, 60, kRow, 8.5}});
  EXPECT_EQ(mode(), Mode::ignore);
  send(0.01, {{1, 4, 35, kRow}, {2, 4, 65, kRow}});
  lift(0.02);
  // A key just now plus a 13 major would be typing; it is still reported, so calibration skips the
  // typing test.
  blocker.setLastKeyTime(at(0.03));  // no typing test while calibrating
  send(0.03, {{1, 3, 30, kRow, 13}, {2, 3, 70, kRow}});
  EXPECT_EQ(told, (std::vector<std::pair<double, double>>{{30, 8.5}, {40, 13}}));
  EXPECT_TRUE(logLines.empty());
  EXPECT_TRUE(effects("overlay").empty());
}

// The hook clears itself from inside its own call. The engine must cope with that, call it once,
// and treat the next touch-down normally.
TEST_F(GestureEngineTest, HookThatClearsItselfWhileCalled) {
  int calls = 0;
  engine.onCalibrate = [&](double, double) {
    ++calls;
    engine.onCalibrate = nullptr;
  };
  send(0, {kA, kWide});
  lift(0.01);
  send(0.02, {kA, kWide});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(mode(), Mode::undecided);
}

// When both hooks are set, the window sampling hook wins: the touch goes to windowSample with
// blocking on, and calibration is not called.
TEST_F(GestureEngineTest, WindowSamplingIsServedBeforeCalibration) {
  bool calibrated = false;
  engine.onCalibrate = [&](double, double) { calibrated = true; };
  engine.onWindowSample = [](double, double, bool, bool, double) {};
  send(0, {kA, kNarrow});
  EXPECT_EQ(mode(), Mode::windowSample);
  EXPECT_TRUE(blocker.blocking());
  EXPECT_FALSE(calibrated);
  lift(0.1);
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_FALSE(blocker.blocking());
}

// A hook set during a touch is not called for that touch, only at the next touch-down.
TEST_F(GestureEngineTest, HookSetMidTouchTakesEffectAtTheNextTouchDown) {
  int calls = 0;
  send(0, {kA, kWide});
  engine.onCalibrate = [&](double, double) { ++calls; };
  send(0.01, {{1, 4, kLeft, kRow + 1}, {2, 4, 75, kRow + 1}});
  EXPECT_EQ(mode(), Mode::undecided);
  EXPECT_EQ(calls, 0);
  lift(0.02);
  send(0.03, {kA, kWide});
  EXPECT_EQ(calls, 1);
}

// The live spread is published only for touch-downs while the settings window is visible, and only
// when it differs by at least 1 mm from what is shown.
TEST_F(GestureEngineTest, LiveSpreadFollowsTouchDownsOnlyWhileTheSettingsWindowIsOpen) {
  std::vector<std::optional<double>> told;
  liveState.addObserver([&](std::optional<double> value) { told.push_back(value); });
  struct Step {
    bool visible;
    double secondX;  // the first finger is at 30 mm
    std::optional<double> shown;
  };
  // Of these touch-downs, those giving 30, 31 and 0.5 publish, hence three observer calls; 60.9 is
  // 0.9 mm from the shown 30 and is skipped.
  const Step steps[] = {
      {false, 60, std::nullopt},  // window closed: nothing published
      {true, 60, 30},             // first touch with the window open
      {true, 60.9, 30},           // less than 1 mm from what is shown
      {true, 61, 31},             // 1 mm: shown
      {true, 30.5, 0.5},
      {false, 90, 0.5},
  };
  double t = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.secondX);
    settingsVisibility.isVisible = s.visible;
    send(t, {{1, 3, 30, kRow}, {2, 3, s.secondX, kRow}});
    // A closed window leaves the last shown value in place rather than clearing it.
    ASSERT_EQ(liveState.spreadMM().has_value(), s.shown.has_value());
    if (s.shown) {
      EXPECT_NEAR(*liveState.spreadMM(), *s.shown, 1e-9);
    }
    lift(t + 0.01);
    t += 1;
  }
  EXPECT_EQ(told.size(), 3u);
}

// The live spread is published before rejection: a palm-ignored touch-down still shows its 30 mm.
TEST_F(GestureEngineTest, LiveSpreadIsPublishedForCalibrationAndRejectedTouchesToo) {
  settingsVisibility.isVisible = true;
  config.setPalmMajor(8);
  send(0, {{1, 3, 30, kRow, 9}, {2, 3, 60, kRow}});
  EXPECT_EQ(mode(), Mode::ignore);
  EXPECT_EQ(liveState.spreadMM(), 30.0);
}

// --- switching off and reset ---------------------------------------------------------------

TEST_F(GestureEngineTest, SwitchedOffMidDrawingEndsEverythingAndIgnoresFrames) {
  // Two frames of moving together are enough to be drawing.
  slide(0, kA, kWide, {3, 3}, {3, 3}, 2);
  ASSERT_EQ(mode(), Mode::drawing);
  sim.record.clear();
  // The engine only learns of the switch-off at the next frame, which ends the touch and is
  // otherwise not processed.
  config.setEnabled(false);
  send(0.1, {{1, 4, kLeft + 5, kRow + 5}, {2, 4, 80, kRow + 5}}, Size{100, 60});
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_FALSE(blocker.blocking());
  // Switching off ends blocking the same way a lift does, with 0.8 s of momentum suppression after
  // the frame time.
  EXPECT_EQ(blocker.suppressMomentumUntil(), at(0.1) + 0.8);
  EXPECT_EQ(effects("overlay"), Lines{"hide"});
  // The frame's pad size was not passed on to the overlay.
  EXPECT_EQ(overlay.padSize, kDefaultPadSize);  // the frame was not looked at
  // Further frames while off change nothing and call nothing.
  send(0.2, {kA, kWide});
  EXPECT_EQ(effects("overlay"), Lines{"hide"});
  EXPECT_EQ(mode(), Mode::idle);
  // Switched on again with the fingers down: a fresh touch-down.
  config.setEnabled(true);
  send(0.3, {kA, kWide});
  EXPECT_EQ(mode(), Mode::undecided);
}

// Switching off while the early badge is up must show the pointer again and hide the cursor.
TEST_F(GestureEngineTest, SwitchedOffWhileTheBadgeShowsEarlyGivesThePointerBack) {
  send(0, {kA, kNarrow});
  send(0.12, {kA, {2, 4, kLeft + 25, kRow + 3}});
  ASSERT_TRUE(cursor.isShown());
  config.setEnabled(false);
  send(0.14, {kA, {2, 4, kLeft + 25, kRow + 4}});
  EXPECT_FALSE(cursor.isShown());
  EXPECT_FALSE(cursor.isShown());
  EXPECT_EQ(mode(), Mode::idle);
}

// --- fingers that rest ----------------------------------------------------------------------

// A stuck contact, or a recording holding its fingers down for days, would keep scrolling and
// clicks swallowed all that time: fingers still for ten minutes count as lifted.
TEST_F(GestureEngineTest, FingersRestingTenMinutesEndTheTouchAsIfTheyLifted) {
  // kRestLimit is in seconds; asserting 600 keeps the ten-minute transition names below valid.
  const double limit = GestureEngine::kRestLimit;
  ASSERT_EQ(limit, 600);
  struct Case {
    const char* name;
    // Each touch ends with the fingers still and blocking on.
    std::function<void(double t)> touch;  // ends with the fingers at rest, blocking
    std::string lastTransition;
  };
  const Case cases[] = {
      {"a drawing",
       [&](double t) {
         slide(t, kA, kWide, {3, 3}, {3, 3}, 5);
       },
       "engine: drawing → rested 10 minutes → idle"},
      {"an ignored held slide",
       [&](double t) {
         slide(t, kA, kNarrow, {0, 0}, {0, 6}, 6);
       },
       "engine: ignore → rested 10 minutes → idle"},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.touch(t);
    const double rest = t + 0.1;  // the last frame moved the fingers at about this time
    ASSERT_TRUE(blocker.blocking());
    // A real move starts the rest again; noise below a millimetre after it does not.
    send(rest + 100, {{1, 4, kLeft + 3.5, kRow + 2}, {2, 4, kLeft + 35 + 3.5, kRow + 2}});
    // A further (0.4, 0.4) mm, about 0.57 mm, is noise below a millimetre and does not restart the
    // timer.
    send(rest + 200, {{1, 4, kLeft + 3.9, kRow + 2.4}, {2, 4, kLeft + 35 + 3.9, kRow + 2.4}});
    // Advancing the clock without frames: one second short of the limit the touch is still alive.
    sim.time.advanceTo(at(rest + 100 + limit - 1));
    EXPECT_TRUE(blocker.blocking());
    EXPECT_NE(mode(), Mode::idle);
    // At exactly rest + 100 + limit the touch ends as if lifted: blocking off, idle, overlay
    // hidden.
    sim.time.advanceTo(at(rest + 100 + limit));
    EXPECT_FALSE(blocker.blocking());
    EXPECT_EQ(mode(), Mode::idle);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(transitions.back(), c.lastTransition);
    // Lifting the fingers at last ends nothing more.
    const std::size_t told = transitions.size();
    // The real lift later adds no transition, since the touch already ended.
    lift(rest + 200 + limit);
    EXPECT_EQ(transitions.size(), told);
    // Moves the next case past this one's lift.
    t = rest + 200 + limit + 1;
  }
}

// reset leaves window mode before the engine, shows the pointer again, and keeps the training
// letter and hooks.
TEST_F(GestureEngineTest, ResetEndsWindowModeAndKeepsHooks) {
  engine.windowUnderPointer = true;
  engine.onTrained = [](const std::string&) {};
  slide(0, kA, kNarrow, {0, 0}, {0, 6}, 1);
  ASSERT_TRUE(windowMode());
  // Set mid-touch, so reset must not clear a value changed after the touch began.
  engine.trainingLetter = "B";  // set mid-touch, as the settings window may
  sim.record.clear();
  engine.reset();
  EXPECT_EQ(mode(), Mode::idle);
  EXPECT_FALSE(windowMode());
  EXPECT_FALSE(blocker.windowMode());
  EXPECT_FALSE(blocker.blocking());
  EXPECT_FALSE(cursor.isShown());
  EXPECT_EQ(effects("pointer"), Lines{"show"});
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_EQ(engine.trainingLetter, "B");
  EXPECT_TRUE(engine.onTrained);
  // Window mode ends first; with no frame since, the fingers still count as down.
  EXPECT_EQ(transitions, (Lines{"engine: idle → two fingers → undecided",
                                "window: off → window grabbed → resize",
                                "engine: undecided → window grabbed → ignore",
                                "window: resize → reset → off", "engine: ignore → reset → idle"}));
}

}  // namespace
}  // namespace vt
