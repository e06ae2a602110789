/*
 * Tests WindowCursor over simulated screens, pointer, panels and a private function table. show
 * hides the system pointer once and shows a badge panel 15 points left of and above the pointer.
 * show(false) gives the move image and show(true) the resize image. hide restores the pointer,
 * update moves the badge only while it is shown, and prepare draws both images off screen before
 * looking up the background-pointer calls. effects() keeps only badge, pointer and call lines, so
 * their order relative to each other can be compared.
 */
#include "window/window_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;
using Image = BadgePanel::Image;

class WindowCursorTest : public ::testing::Test {
 protected:
  // With the pointer at (500, 300), a shown badge lands at (485, 285).
  WindowCursorTest() { sim.screens.setPointer({500, 300}); }

  // Badge, pointer and private-call lines, in order.
  Lines effects() const {
    // The record's order is kept, so a test can check, for example, that the private calls come
    // before "pointer hide".
    Lines lines;
    for (const std::string& line : sim.record.lines()) {
      if (line.starts_with("badge ") || line.starts_with("pointer ") || line.starts_with("call ")) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  SimPlatform sim;
  WindowCursor cursor{sim.screens, sim.pointer, sim.panels, sim.functions};
};

// The second show only swaps the badge image, without a second pointer hide. The second hide is
// ignored, so hides and shows stay balanced, and one panel serves both images.
TEST_F(WindowCursorTest, PointerHidesAndShowsInPairs) {
  cursor.show(false);
  cursor.show(true);
  EXPECT_TRUE(cursor.cursorHidden());
  cursor.hide();
  cursor.hide();
  EXPECT_EQ(effects(), (Lines{"pointer hide", "badge show move 485 285",
                              "badge show resize 485 285", "badge hide", "pointer show"}));
  EXPECT_FALSE(cursor.cursorHidden());
  EXPECT_EQ(sim.panels.badgePanelsMade(), 1);
}

// A hide with no show before it must not show the pointer, or the system's hide count would go out
// of balance.
TEST_F(WindowCursorTest, HideWithoutShowGivesNothingBack) {
  cursor.hide();
  EXPECT_EQ(sim.pointer.shows(), 0);
  EXPECT_TRUE(effects().empty());
}

// Trace: update before show records nothing. The move to (610.5, 340) puts the badge at 595.5,
// 325. The repeated update records nothing because the pointer did not move, and the update after
// hide records nothing either.
TEST_F(WindowCursorTest, BadgeFollowsThePointerOnlyWhileShown) {
  sim.screens.setPointer({600, 350});
  cursor.update();
  EXPECT_TRUE(effects().empty());
  cursor.show(false);
  sim.screens.setPointer({610.5, 340});
  cursor.update();
  cursor.update();  // the pointer did not move
  cursor.hide();
  sim.screens.setPointer({0, 0});
  cursor.update();
  EXPECT_EQ(effects(), (Lines{"pointer hide", "badge show move 585 335", "badge move 595.5 325",
                              "badge hide", "pointer show"}));
}

// With neither private function provided, prepare looks each up once, and later shows do not look
// again. The show, hide, show sequence leaves the pointer hidden exactly once.
TEST_F(WindowCursorTest, BackgroundPointerControlIsAskedForOnce) {
  // Not on this system: the badge still works, and the calls are not looked for again.
  cursor.prepare();
  cursor.show(true);
  cursor.hide();
  cursor.show(false);
  EXPECT_TRUE(cursor.backgroundEnabled());
  EXPECT_EQ(sim.functions.lookups(WindowCursor::kDefaultConnection), 1);
  EXPECT_EQ(sim.functions.lookups(WindowCursor::kSetConnectionProperty), 1);
  EXPECT_TRUE(cursor.isShown());
  EXPECT_EQ(sim.pointer.hideLevel(), 1);
}

// With both functions available, the first show makes the two calls before hiding the pointer. The
// second show(false) shows the badge at the same place again without touching the pointer.
TEST_F(WindowCursorTest, ShowAsksForBackgroundControlFirst) {
  sim.functions.provide(WindowCursor::kDefaultConnection);
  sim.functions.provide(WindowCursor::kSetConnectionProperty);
  cursor.show(false);
  cursor.show(false);
  EXPECT_EQ(effects(),
            (Lines{"call _CGSDefaultConnection",
                   "call CGSSetConnectionProperty default default SetsCursorInBackground true",
                   "pointer hide", "badge show move 485 285", "badge show move 485 285"}));
}

// prepare shows one badge at (-1000, -1000), out of sight, and sets the move image then the resize
// image before hiding it. The pointer is never hidden.
TEST_F(WindowCursorTest, PrepareDrawsBothBadgesOffScreenThenAsks) {
  sim.functions.provide(WindowCursor::kDefaultConnection);
  sim.functions.provide(WindowCursor::kSetConnectionProperty);
  cursor.prepare();
  EXPECT_EQ(effects(),
            (Lines{"badge show resize -1000 -1000", "badge hide", "call _CGSDefaultConnection",
                   "call CGSSetConnectionProperty default default SetsCursorInBackground true"}));
  EXPECT_EQ(sim.panels.badge()->imagesSet, (std::vector<Image>{Image::move, Image::resize}));
  EXPECT_EQ(sim.pointer.hides(), 0);
}

}  // namespace
}  // namespace vt
