#include "platform/qt/qt_panels.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gesture/debug_log.h"
#include "kept_panels.h"
#include "overlay/overlay.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_screens.h"
#include "platform/sim/sim_platform.h"
#include "support/stroke_shapes.h"
#include "window/window_cursor.h"

namespace vt {
namespace {

// The overlay and the badge on Qt windows, driven by the real overlay and cursor logic.
struct PanelsTest : ::testing::Test {
  SimPlatform sim;  // clock, files and defaults for the log
  QtMainQueue queue;
  QtScreens screens;
  KeptPanels panels;
  DebugLog log{sim.time, sim.defaults, sim.files(), sim.background};

  static QImage picture(QWidget& window) { return window.grab().toImage(); }
  static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

bool near(QColor a, QColor b, int tolerance = 6) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

TEST_F(PanelsTest, OverlayDrawsTheStrokeInARoundedBoxCentredOnTheScreen) {
  Overlay overlay(queue, screens, panels, log);
  QCursor::setPos(screenArea().center());
  // A horizontal stroke 70 mm long through the middle of the panel.
  overlay.show({{0, 0}, {35, 0}, {70, 0}}, {});
  ASSERT_NE(panels.stroke, nullptr);
  StrokePanelWindow& window = panels.stroke->window();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry().size(), QSize(220, 220));
  EXPECT_EQ(window.geometry().center(), screenArea().center());

  const QImage drawn = picture(window);
  EXPECT_TRUE(near(drawn.pixelColor(110, 110), QColor(255, 122, 122))) << "the stroke";
  EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0) << "outside the rounded corner";
  const QColor box = drawn.pixelColor(110, 40);
  EXPECT_NEAR(box.alpha(), 229, 3) << "window background at 90 %";
  EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  // A failed stroke: "?" joins the stroke, then the panel goes after 0.35 s.
  overlay.finish(std::string(Overlay::kUnknownLabel));
  EXPECT_EQ(window.label(), QStringLiteral("?"));
  const QImage withLabel = picture(window);
  int labelInk = 0;
  for (int x = 150; x < 210; ++x)
    for (int y = 180; y < 214; ++y)
      if (withLabel.pixelColor(x, y) != drawn.pixelColor(x, y)) ++labelInk;
  EXPECT_GT(labelInk, 20) << "the question mark is drawn at the bottom right";
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
}

// A stroke drawn frame by frame, its panel extending a kept layer, ends up as the same picture
// as the whole stroke drawn at once; only the edges' anti-aliasing may differ where segments
// join (or, while the view moved, by the fraction of a pixel the layer may lag behind it).
TEST_F(PanelsTest, StrokeDrawnFrameByFrameLooksLikeTheWholeStrokeDrawnAtOnce) {
  struct Case {
    const char* name;
    std::vector<Point> stroke;
    int maxRedraws;  // of the stroke layer; the other frames only extend it
  };
  for (const Case& c :
       {Case{"circling", shapes::circling(480), 120}, Case{"spiral", shapes::spiral(900), 600}}) {
    SCOPED_TRACE(c.name);
    KeptPanels framePanels;
    Overlay frameByFrame(queue, screens, framePanels, log);
    std::vector<Point> path;
    for (Point p : c.stroke) {
      path.push_back(p);
      frameByFrame.show(path, {});
    }
    StrokePanelWindow& incremental = framePanels.stroke->window();

    // The same view, drawn whole on a fresh panel; and the panel with no stroke.
    KeptPanels wholePanels;
    Overlay once(queue, screens, wholePanels, log);
    once.show({{0, 0}, {1, 1}}, {});
    StrokePanelWindow& whole = wholePanels.stroke->window();
    whole.setPath({});
    const QImage empty = picture(whole);
    whole.setPath(Overlay::strokePath(path, frameByFrame.curScale(), frameByFrame.curCenter()));
    const QImage expected = picture(whole);
    const QImage drawn = picture(incremental);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_LT(incremental.layerRedraws(), c.maxRedraws);

    const QColor line(255, 122, 122);
    // A pixel wholly inside or outside the stroke is the line's colour or the empty panel's.
    auto edge = [&](const QImage& image, int x, int y) {
      const QColor colour = image.pixelColor(x, y);
      return !near(colour, line, 1) && !near(colour, empty.pixelColor(x, y), 1);
    };
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) {
        if (near(expected.pixelColor(x, y), line, 1)) ++inked;
        if (near(drawn.pixelColor(x, y), expected.pixelColor(x, y), 2)) continue;
        ++differing;
        EXPECT_TRUE(edge(drawn, x, y) || edge(expected, x, y)) << "at " << x << "," << y;
      }
    EXPECT_GT(inked, 2000) << "the stroke is drawn";
    EXPECT_LT(differing, inked / 4);
  }
}

TEST_F(PanelsTest, PanelFramesAreToolkitRectanglesWithTheOriginAtTheBottomLeft) {
  QtStrokePanel panel;
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  panel.setFrame({{100, 50}, {220, 220}});
  EXPECT_EQ(panel.window().geometry(), QRect(100, primary.height() - 50 - 220, 220, 220));
  panel.setOrigin({0, 0});
  EXPECT_EQ(panel.window().geometry().bottomLeft(), QPoint(0, primary.height() - 1));
}

TEST_F(PanelsTest, BadgeFollowsThePointerWithTheArrowOfItsMode) {
  WindowCursor cursor(screens, sim.pointer, panels, sim.functions);
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  QCursor::setPos(500, 300);
  cursor.show(false);
  ASSERT_NE(panels.badge, nullptr);
  BadgeWindow& badge = panels.badge->window();
  ASSERT_TRUE(badge.isVisible());
  EXPECT_EQ(badge.geometry(), QRect(485, 285, 30, 30));
  EXPECT_EQ(badge.image(), BadgePanel::Image::move);

  const QImage move = picture(badge);
  EXPECT_EQ(move.pixelColor(0, 0).alpha(), 0) << "outside the disc";
  EXPECT_EQ(move.pixelColor(15, 5), QColor(Qt::white)) << "the disc above the arrow's tip";
  EXPECT_LT(move.pixelColor(15, 15).lightness(), 60) << "the arrow's centre";

  cursor.show(true);
  const QImage resize = picture(badge);
  EXPECT_EQ(badge.image(), BadgePanel::Image::resize);
  EXPECT_NE(resize, move);
  EXPECT_LT(resize.pixelColor(18, 18).lightness(), 80) << "the diagonal";
  EXPECT_EQ(resize.pixelColor(15, 7), QColor(Qt::white)) << "no vertical arm";

  QCursor::setPos(primary.width() - 10, 10);
  cursor.update();
  EXPECT_EQ(badge.geometry().topLeft() + QPoint(15, 15), QPoint(primary.width() - 10, 10));
  cursor.hide();
  EXPECT_FALSE(badge.isVisible());
}

}  // namespace
}  // namespace vt
