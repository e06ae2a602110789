/*
 * Checks that DesktopEvents calls onScreensChanged exactly once for each hand-emitted screen
 * signal: the primary screen's geometry change and a primary-screen switch.
 */
#include "platform/qt/desktop_events.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace vt {
namespace {

TEST(DesktopEvents, ADisplayChangeIsToldOnce) {
  DesktopEvents events;
  int changes = 0;
  events.onScreensChanged = [&] { ++changes; };
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  emit screen->geometryChanged(QRect(0, 0, 1024, 768));
  EXPECT_EQ(changes, 1);
  emit qGuiApp->primaryScreenChanged(screen);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace vt
