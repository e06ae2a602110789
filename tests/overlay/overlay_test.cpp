#include "overlay/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gesture/debug_log.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;
using Kind = PathElement::Kind;

constexpr double kCap = 4.902857142857143;
const Screen kLeftScreen{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}};
const Screen kRightScreen{{{1440, 0}, {1920, 1080}}, {{1440, 40}, {1920, 1040}}};

class OverlayTest : public ::testing::Test {
 protected:
  OverlayTest() {
    debugLog.setListener([this](const std::string& message) { logLines.push_back(message); });
    sim.screens.setScreens({kLeftScreen, kRightScreen});
    sim.screens.setPointer({700, 400});
  }

  Lines effects() const { return sim.record.of("overlay"); }
  SimStrokePanelState& panel() const { return *sim.panels.strokePanel(); }

  SimPlatform sim;
  DebugLog debugLog{sim.time, sim.defaults, sim.files(), sim.background};
  Overlay overlay{sim.time, sim.screens, sim.panels, debugLog};
  Lines logLines;
};

TEST_F(OverlayTest, StrokesAreFittedByTheirOwnExtentUpToACap) {
  struct Case {
    std::vector<Point> path;
    double scale;
  };
  const Case cases[] = {
      {{{20, 30}, {30, 30}}, kCap},              // 10 mm: drawn as large as 35 mm
      {{{0, 0}, {35, 0}}, kCap},                 // exactly at the cap
      {{{0, 0}, {70, 0}}, 171.6 / 70},           // spans 171.6 points
      {{{0, 0}, {0.5, 1}}, kCap},                // a dot
      {{{5, 5}, {25, 70}, {5, 5}}, 171.6 / 65},  // the larger side counts
  };
  for (const Case& c : cases) {
    overlay.finish(std::nullopt);
    overlay.show(c.path, {});
    EXPECT_EQ(overlay.curScale(), c.scale);
  }
  // The 70 mm stroke, centred on the panel's middle.
  overlay.finish(std::nullopt);
  overlay.show({{0, 0}, {70, 0}}, {});
  ASSERT_EQ(panel().path.size(), 2u);
  EXPECT_NEAR(panel().path[0].to.x, 110 - 171.6 / 2, 1e-9);
  EXPECT_NEAR(panel().path[1].to.x, 110 + 171.6 / 2, 1e-9);
  EXPECT_EQ(panel().path[1].to.y, 110);
}

TEST_F(OverlayTest, ZoomAndCentreEaseTowardsTheirTargetsFromTheThirdPoint) {
  overlay.show({{0, 0}}, {});
  EXPECT_EQ(overlay.curScale(), kCap);
  EXPECT_EQ(overlay.curCenter(), (Point{0, 0}));
  overlay.show({{0, 0}, {70, 0}}, {});  // two points: straight to the target
  EXPECT_EQ(overlay.curScale(), 171.6 / 70);
  EXPECT_EQ(overlay.curCenter(), (Point{35, 0}));

  overlay.show({{0, 0}, {70, 0}, {100, 40}}, {});  // target 1.716 around (50, 20)
  EXPECT_NEAR(overlay.curScale(), 171.6 / 70 + 0.3 * (1.716 - 171.6 / 70), 1e-12);
  EXPECT_NEAR(overlay.curCenter().x, 35 + 0.3 * 15, 1e-12);
  EXPECT_NEAR(overlay.curCenter().y, 0.3 * 20, 1e-12);

  // The next stroke starts at its own zoom, however many points it begins with.
  overlay.finish("?");
  overlay.show({{0, 0}, {50, 0}, {100, 0}}, {});
  EXPECT_EQ(overlay.curScale(), 171.6 / 100);
  EXPECT_EQ(overlay.curCenter(), (Point{50, 0}));
}

TEST(OverlayPath, QuadraticCurvesThroughTheMidpoints) {
  // Twice the size, with the stroke's origin at the panel's middle (110, 110); y stays up.
  auto path = [](std::vector<Point> points) { return Overlay::strokePath(points, 2, {0, 0}); };
  EXPECT_TRUE(path({}).empty());
  EXPECT_TRUE(path({{1, 1}}).empty());
  EXPECT_EQ(path({{0, 0}, {5, 10}}),
            (PanelPath{{Kind::moveTo, {110, 110}, {}}, {Kind::lineTo, {120, 130}, {}}}));
  EXPECT_EQ(path({{0, 0}, {10, 0}, {10, 10}, {0, 10}}),
            (PanelPath{{Kind::moveTo, {110, 110}, {}},
                       {Kind::quadTo, {130, 120}, {130, 110}},
                       {Kind::quadTo, {120, 130}, {130, 130}},
                       {Kind::lineTo, {110, 130}, {}}}));
}

TEST_F(OverlayTest, ShowsCentredOnTheScreenUnderThePointer) {
  struct Case {
    const char* name;
    std::vector<Screen> screens;
    Point pointer;
    Point origin;
  };
  const Case cases[] = {
      {"pointer on the second screen", {kLeftScreen, kRightScreen}, {1500, 10}, {2290, 450}},
      {"pointer on the first", {kLeftScreen, kRightScreen}, {700, 400}, {610, 327.5}},
      {"pointer off every screen: the main one",
       {kRightScreen, kLeftScreen},
       {-50, 0},
       {2290, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.screens.setScreens(c.screens);
    sim.screens.setPointer(c.pointer);
    overlay.show({{10, 10}}, {});
    EXPECT_EQ(panel().frame, (Rect{c.origin, {220, 220}}));
    EXPECT_TRUE(panel().visible);
    EXPECT_EQ(panel().opacity, 1);
    overlay.finish(std::nullopt);
  }
  // A stroke with one point draws nothing but shows the panel; with no screen it stays put.
  sim.screens.setScreens({});
  sim.record.clear();
  overlay.show({{10, 10}}, {});
  EXPECT_EQ(effects(), (Lines{"path 0", "show"}));
  EXPECT_EQ(panel().frame.origin, (Point{2290, 450}));
}

TEST_F(OverlayTest, LaysOutThePanelBeforeShowingIt) {
  overlay.show({{0, 0}, {5, 5}}, {});
  ASSERT_TRUE(panel().layout);
  const StrokePanelLayout& layout = *panel().layout;
  EXPECT_EQ(layout.box, (Rect{{1, 1}, {218, 218}}));
  EXPECT_EQ(layout.line, (PanelColour{PanelColour::Role::fixed, 1.0, 0.48, 0.48, 1.0}));
  EXPECT_EQ(layout.lineWidth, 10);
  EXPECT_EQ(layout.boxBackground.alpha, 0.9);
  // Redrawing a visible panel leaves its place and layout alone.
  sim.screens.setPointer({1500, 10});
  overlay.show({{0, 0}, {5, 5}, {6, 6}}, {});
  EXPECT_EQ(panel().layouts, 1);
  EXPECT_EQ(panel().frame.origin, (Point{610, 327.5}));
}

TEST_F(OverlayTest, QuestionMarkStaysAMomentUnlessANewStrokeBegins) {
  overlay.show({{0, 0}, {20, 5}, {25, 30}}, {});
  overlay.finish("?");
  EXPECT_EQ(panel().labelText, "?");
  EXPECT_EQ(panel().labelColour.role, PanelColour::Role::tertiaryLabel);
  EXPECT_EQ(panel().path.size(), 3u);  // the stroke stays with it
  sim.time.advance(0.349);
  EXPECT_TRUE(overlay.isVisible());
  sim.time.advance(0.001);
  EXPECT_FALSE(overlay.isVisible());

  // A new stroke within the moment keeps the panel up and clears the "?".
  overlay.show({{0, 0}, {20, 5}}, {});
  overlay.finish("?");
  sim.time.advance(0.2);
  sim.record.clear();
  overlay.show({{3, 3}, {4, 9}}, {});
  sim.time.advance(1);
  EXPECT_TRUE(overlay.isVisible());
  EXPECT_EQ(panel().labelText, "");
  EXPECT_EQ(effects(), (Lines{"path 2", "label"}));
}

TEST_F(OverlayTest, AnyOtherEndHidesAtOnce) {
  for (std::optional<std::string> label :
       {std::optional<std::string>("A"), std::optional<std::string>(),
        std::optional<std::string>("")}) {
    overlay.show({{0, 0}, {20, 5}}, {});
    overlay.finish(label);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_TRUE(overlay.lastPath().empty());
    EXPECT_EQ(panel().labelText, "");
  }
  // An immediate end also cancels a pending "?" hide, which would otherwise hide the next stroke.
  overlay.show({{0, 0}, {20, 5}}, {});
  overlay.finish("?");
  overlay.finish(std::nullopt);
  overlay.show({{0, 0}, {20, 5}}, {});
  sim.time.advance(1);
  EXPECT_TRUE(overlay.isVisible());
}

TEST_F(OverlayTest, PanelNobodyCanSeeIsRebuiltOncePerStroke) {
  const Lines rebuilt{"글자 창이 화면에 안 보임 → 새로 만듦", "글자 창 새로 만듦"};
  sim.panels.setNewStrokePanelsOnScreen(false);
  overlay.show({{0, 0}, {20, 5}}, {});
  overlay.show({{0, 0}, {20, 5}, {30, 30}}, {});
  sim.time.advance(0.149);
  EXPECT_TRUE(logLines.empty());
  sim.time.advance(0.001);
  EXPECT_EQ(logLines, rebuilt);
  ASSERT_EQ(sim.panels.strokePanels().size(), 2u);
  EXPECT_TRUE(sim.panels.strokePanels()[0]->released);
  EXPECT_FALSE(sim.panels.strokePanels()[0]->visible);
  EXPECT_TRUE(panel().visible);
  EXPECT_EQ(panel().path.size(), 3u);  // the stroke so far, drawn again
  EXPECT_TRUE(overlay.retried());

  // The new panel is no better: left alone for the rest of this stroke.
  overlay.show({{0, 0}, {20, 5}, {30, 30}, {35, 40}}, {});
  sim.time.advance(1);
  EXPECT_EQ(logLines, rebuilt);
  EXPECT_EQ(sim.panels.strokePanels().size(), 2u);

  // The next stroke may try again; a panel on another space counts as unseen too.
  overlay.finish(std::nullopt);
  sim.panels.setNewStrokePanelsOnScreen(true);
  panel().onScreen = true;
  panel().onActiveSpace = false;
  overlay.show({{0, 0}, {20, 5}}, {});
  sim.time.advance(0.15);
  EXPECT_EQ(sim.panels.strokePanels().size(), 3u);
  EXPECT_EQ(logLines.size(), 4u);
}

TEST_F(OverlayTest, NoRebuildForAPanelAlreadyGoneOrSeen) {
  overlay.show({{0, 0}, {20, 5}}, {});
  panel().onScreen = false;
  overlay.finish(std::nullopt);  // hidden before the check
  sim.time.advance(0.15);
  panel().onScreen = true;
  overlay.show({{0, 0}, {20, 5}}, {});  // a seen panel
  sim.time.advance(0.15);
  EXPECT_TRUE(logLines.empty());
  EXPECT_EQ(sim.panels.strokePanels().size(), 1u);
}

TEST_F(OverlayTest, RebuildAndPrepare) {
  overlay.prepare();
  EXPECT_EQ(panel().layouts, 1);
  EXPECT_EQ(panel().frame.origin, (Point{-2000, -2000}));
  EXPECT_EQ(effects(), (Lines{"show", "hide"}));
  EXPECT_FALSE(overlay.isVisible());
  EXPECT_EQ(sim.time.pendingCount(), 0u);

  overlay.show({{0, 0}, {20, 5}}, {});
  overlay.rebuild();
  EXPECT_FALSE(sim.panels.strokePanels()[0]->visible);
  EXPECT_EQ(logLines, Lines{"글자 창 새로 만듦"});
  overlay.show({{0, 0}, {20, 5}, {30, 30}}, {});
  EXPECT_EQ(sim.panels.strokePanels().size(), 2u);
  EXPECT_TRUE(overlay.isVisible());
}

TEST_F(OverlayTest, DelayedWorkOutlivingTheOverlayDoesNothing) {
  {
    Overlay gone{sim.time, sim.screens, sim.panels, debugLog};
    gone.show({{0, 0}, {20, 5}}, {});
    panel().onScreen = false;
    gone.finish("?");
  }
  sim.time.advance(1);
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
}  // namespace vt
