#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "desktop_support.h"
#include "gesture/debug_log.h"
#include "kept_panels.h"
#include "overlay/overlay.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/x11_desktop.h"
#include "platform/sim/sim_platform.h"
#include "window/window_cursor.h"

namespace vt {
namespace {

struct FeedbackScreenshots : ::testing::Test {
  FeedbackScreenshots() { desktop::paintDesktopBackground(); }
  SimPlatform sim;  // clock and main queue, files and defaults for the log; pointer hiding
  QtScreens screens;
  KeptPanels panels;
  DebugLog log{sim.time, sim.defaults, sim.files(), sim.background};
};

TEST_F(FeedbackScreenshots, OverlayDrawingALetterThenAQuestionMark) {
  // The overlay's timers run on virtual time, so the question mark stays until the test has
  // taken its picture, however slowly the machine runs.
  Overlay overlay(sim.time, screens, panels, log);
  overlay.prepare();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QCursor::setPos(area.center());

  // An "S" about 45 mm tall, frame by frame as the engine would show it: anticlockwise over the
  // top from the upper right, then clockwise round the bottom to the lower left.
  std::vector<Point> letter;
  const double r = 11.25;
  for (int i = 0; i <= 30; ++i) {
    const double a = (20 + 250.0 * i / 30) * M_PI / 180;
    letter.push_back({22.5 + r * std::cos(a), 33.75 + r * std::sin(a)});
  }
  for (int i = 1; i <= 30; ++i) {
    const double a = (90 - 250.0 * i / 30) * M_PI / 180;
    letter.push_back({22.5 + r * std::cos(a), 11.25 + r * std::sin(a)});
  }
  for (std::size_t n = 1; n <= letter.size(); ++n) {
    overlay.show(std::vector<Point>(letter.begin(), letter.begin() + static_cast<long>(n)), {});
    QCoreApplication::processEvents();
  }
  ASSERT_NE(panels.stroke, nullptr);
  StrokePanelWindow& window = panels.stroke->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Left alone by the window manager (so on every workspace, above the rest), without focus.
  EXPECT_TRUE(x11::isOverrideRedirect(window.winId()));
  EXPECT_NE(QGuiApplication::focusWindow(), window.windowHandle());
  EXPECT_TRUE(panels.stroke->isOnScreen());
  EXPECT_TRUE(panels.stroke->isOnActiveSpace());
  EXPECT_EQ(window.geometry().center(), area.center());

  const QRect around = window.geometry().adjusted(-24, -24, 24, 24);
  desktop::save(desktop::grabSettled(around), QStringLiteral("overlay-stroke.png"));

  overlay.finish(std::string(Overlay::kUnknownLabel));
  ASSERT_TRUE(window.isVisible());
  desktop::save(desktop::grabSettled(around), QStringLiteral("overlay-unknown.png"));
  sim.time.advance(Overlay::kUnknownHold);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
}

TEST_F(FeedbackScreenshots, WindowModeBadges) {
  WindowCursor cursor(screens, sim.pointer, panels, sim.functions);
  cursor.prepare();
  const QPoint at = QGuiApplication::primaryScreen()->geometry().center();
  QCursor::setPos(at);
  QPixmap both(2 * 120 + 12, 120);
  both.fill(Qt::transparent);
  QPainter painter(&both);
  int x = 0;
  for (bool resize : {false, true}) {
    cursor.show(resize);
    ASSERT_NE(panels.badge, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panels.badge->window()));
    const QRect badge(at - QPoint(15, 15), QSize(30, 30));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panels.badge->window().geometry() == badge; }, 5000))
        << "badge at " << panels.badge->window().x() << "," << panels.badge->window().y();
    const QPixmap shot = desktop::grabSettled(QRect(at - QPoint(20, 20), QSize(40, 40)));
    painter.drawPixmap(QRect(x, 0, 120, 120), shot);
    x += 120 + 12;
  }
  painter.end();
  cursor.hide();
  desktop::save(both, QStringLiteral("badges.png"));
}

}  // namespace
}  // namespace vt
