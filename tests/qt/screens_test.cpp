#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_screens.h"

namespace vt {
namespace {

// Qt's y grows down from the top of the virtual desktop; toolkit space starts at the primary
// screen's bottom-left corner with y growing up.
TEST(QtGeometry, ConvertsBetweenQtAndToolkitSpace) {
  const QRect primary(0, 0, 1440, 900);
  EXPECT_EQ(toToolkit(QPointF(0, 0), primary), (Point{0, 900}));
  EXPECT_EQ(toToolkit(QPointF(100, 900), primary), (Point{100, 0}));
  // A menu-bar-less visible frame that leaves out a 30-point panel at the top.
  EXPECT_EQ(toToolkit(QRectF(0, 30, 1440, 870), primary), (Rect{{0, 0}, {1440, 870}}));
  // A second screen above-right of a primary that does not sit at Qt's origin.
  const QRect offset(200, 1080, 1440, 900);
  EXPECT_EQ(toToolkit(QRectF(1640, 0, 1920, 1080), offset), (Rect{{1440, 900}, {1920, 1080}}));

  for (const Rect r : {Rect{{10, 20}, {220, 220}}, Rect{{-500, 1200}, {30, 30}}}) {
    EXPECT_EQ(toToolkit(toQt(r, offset), offset), r);
    EXPECT_EQ(toToolkit(toQt(r.origin, offset), offset), r.origin);
  }
}

TEST(QtScreens, ReportsThePrimaryScreenFirstAndThePointerInToolkitSpace) {
  QtScreens screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  const auto all = screens.screens();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
  const QRect g = primary->geometry();
  EXPECT_EQ(all[0].frame, (Rect{{0, 0}, {double(g.width()), double(g.height())}}));
  EXPECT_EQ(screens.mainScreen(), all[0]);

  QCursor::setPos(30, 40);
  EXPECT_EQ(screens.pointerLocation(), (Point{30, double(g.height()) - 40}));
  EXPECT_EQ(screens.pressedMouseButtons(), 0u);
}

}  // namespace
}  // namespace vt
