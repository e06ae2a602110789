#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QTest>

#include "desktop_support.h"
#include "ui/status_item.h"

namespace vt {
namespace {

bool docked(QtStatusItem& item) {
  const QRect g = item.trayIcon() ? item.trayIcon()->geometry() : QRect();
  return !g.isEmpty() && g.topLeft() != QPoint(0, 0);
}

// A panel that comes up after the program (late at login) still receives the icon; until then the
// program says once that there is no tray.
TEST(DesktopTray, AHostThatStartsLaterReceivesTheIcon) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "a tray is already running";
  StatusMenu menu;
  menu.setItems(StatusMenu::standardItems("1.0.0", {}));
  QtStatusItem item(menu);
  item.show();
  QTest::qWait(1500);
  EXPECT_FALSE(docked(item));

  desktop::TrayHost host;
  ASSERT_TRUE(host.isAvailable()) << "the tray program did not start";
  EXPECT_TRUE(QTest::qWaitFor([&] { return docked(item); }, 8000))
      << "the tray that came later did not take the icon";
}

}  // namespace
}  // namespace vt
