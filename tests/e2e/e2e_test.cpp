// The whole program on a real desktop: `velkintouch --play` with a recording written from what
// the user does, a real client, the desktop's own answers. The same cases run on an X server
// with its window manager (scripts/with-desktop.sh) and on KWin (scripts/with-kwin.sh).
#include <gtest/gtest.h>

#include <cmath>

#include "end_to_end.h"

namespace vt::e2e {
namespace {

constexpr std::uint16_t kEscape = 53;
constexpr std::uint16_t kK = 40;

TEST_F(EndToEnd, LettersMaximizeAndRestoreTheWindowUnderThePointer) {
  ASSERT_TRUE(run.play(hand().draw("/Up", 40).wait(1.5).draw("/Down", 40)));
  EXPECT_TRUE(frameBecomes(workArea())) << "not maximized" << report();
  EXPECT_TRUE(frameBecomes(*start)) << "not restored" << report();
  expectCleanExit();
}

TEST_F(EndToEnd, LettersPutTheWindowInTheLeftAndRightHalves) {
  run.bind({CharAction("Left", ActionKind::maximizeLeft),
            CharAction("Right", ActionKind::maximizeRight)});
  ASSERT_TRUE(run.play(hand().draw("Left", 40).wait(1.5).draw("Right", 40)));
  const Rect area = workArea();
  const double half = std::round(area.size.width / 2);
  EXPECT_TRUE(frameBecomes({area.origin, {half, area.size.height}})) << "left half" << report();
  EXPECT_TRUE(frameBecomes({{area.maxX() - half, area.origin.y}, {half, area.size.height}}))
      << "right half" << report();
  expectCleanExit();
}

TEST_F(EndToEnd, ALetterBoundToAKeyCombinationReachesTheFocusedClientAsThatCombination) {
  run.bind({CharAction("L", ActionKind::shortcut, "ctrl+shift+k")});
  ASSERT_TRUE(run.play(hand().draw("L", 40)));
  EXPECT_TRUE(waitFor([&] {
    return desktop->clientReceived({'k', true, true, false});
  })) << report();
  expectCleanExit();
}

// With no gesture under way, what the user types and clicks reaches the window as it would
// without the program.
TEST_F(EndToEnd, TheUsersKeysAndClicksReachTheWindowBetweenGestures) {
  ASSERT_TRUE(run.play(hand().key(kK).wait(0.2).click().wait(0.2)));
  EXPECT_TRUE(waitFor([&] {
    return desktop->clientReceived({'k', false, false, false});
  })) << report();
  EXPECT_TRUE(waitFor([&] { return desktop->buttonPresses(1) == 1; })) << report();
  expectCleanExit();
}

// Window mode: the window follows the pointer until a tap, Escape or a click ends it; what the
// pointer does afterwards leaves the window alone.
TEST_F(EndToEnd, WindowMoveEndedByATap) {
  ASSERT_TRUE(run.play(hand()
                           .holdAndSlide(24, -10)  // towards the user: move
                           .wait(0.4)
                           .pointerBy({120, 80}, 0.5)
                           .wait(0.4)
                           .tap()
                           .wait(0.4)
                           .pointerBy({60, 40}, 0.3)));
  expectCleanExit();
  EXPECT_EQ(frame(), (Rect{{start->origin.x + 120, start->origin.y + 80}, start->size}))
      << report();
  EXPECT_NE(run.log().find("탭 → 창 모드 끝"), std::string::npos) << report();
}

TEST_F(EndToEnd, AMalformedRecordingEndsTheProgramAtOnceWithItsLineNumber) {
  ASSERT_TRUE(run.play(hand().recording() + "{\"t\":1,\"touches\":[[1,3,0.5]]}\n"));
  EXPECT_EQ(run.waitForExit(kWait), std::optional<int>(2)) << run.output();
  EXPECT_EQ(run.output(), "velkintouch: line 2: touch 1 must be [id, state, x, y, major]\n");
  EXPECT_EQ(run.log(), "") << "it started all the same";
}

// Window mode ended by the user's own Escape or click, which the program must see while another
// application has the focus.
using WindowModeEndedByTheUser = EndToEnd;

TEST_F(WindowModeEndedByTheUser, WindowResizeEndedByEscape) {
  ASSERT_TRUE(run.play(hand()
                           .holdAndSlide(24, 10)  // away from the user: resize
                           .wait(0.4)
                           .pointerBy({100, 60}, 0.5)
                           .wait(0.4)
                           .key(kEscape)
                           .wait(0.4)
                           .pointerBy({50, 50}, 0.3)));
  expectCleanExit();
  EXPECT_EQ(frame(), (Rect{start->origin, {start->size.width + 100, start->size.height + 60}}))
      << report();
  EXPECT_NE(run.log().find("창 모드 끔"), std::string::npos) << report();
}

// The fingers stay down, so the pointer's buttons are held back from applications: the click
// ends window mode without reaching the window under it.
TEST_F(WindowModeEndedByTheUser, AClickEndsWindowModeWithoutReachingTheWindow) {
  ASSERT_TRUE(run.play(hand()
                           .holdAndSlide(24, -10, 0.25, /*lift=*/false)
                           .wait(0.4)
                           .pointerBy({100, 50}, 0.4)
                           .wait(0.4)
                           .click()
                           .wait(0.4)
                           .pointerBy({40, 40}, 0.3)
                           .lift()));
  expectCleanExit();
  EXPECT_EQ(frame(), (Rect{{start->origin.x + 100, start->origin.y + 50}, start->size}))
      << report();
  EXPECT_EQ(desktop->buttonPresses(1), 0) << report();
  EXPECT_NE(run.log().find("창 모드 끔"), std::string::npos) << report();
}

}  // namespace
}  // namespace vt::e2e
