#include <gtest/gtest.h>

#include <QSystemTrayIcon>
#include <QTest>

#include "desktop_support.h"
#include "ui/status_item.h"

namespace vt {
namespace {

bool docked(QtStatusItem& item) {
  const QRect g = item.place();
  return !g.isEmpty() && g.topLeft() != QPoint(0, 0);
}

// With no tray the program hears so once, a while after showing its item; a tray that comes up
// later (a panel late at login) still receives the icon, and the program hears that too.
TEST(DesktopTray, NoTrayIsToldOnceAndATrayThatComesLaterReceivesTheIcon) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "a tray is already running";
  StatusMenu menu;
  menu.setItems(StatusMenu::standardItems("1.0.0", {}));
  QtStatusItem item(menu);
  int noTray = 0;
  int found = 0;
  item.onNoTray = [&] { ++noTray; };
  item.onTrayFound = [&] { ++found; };
  item.noTrayMs = 300;
  item.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return noTray > 0; }, 5000));
  item.show();
  QTest::qWait(600);
  EXPECT_EQ(noTray, 1);
  EXPECT_FALSE(item.hasTray());

  desktop::TrayHost host;
  ASSERT_TRUE(host.isAvailable()) << "the tray program did not start";
  EXPECT_TRUE(QTest::qWaitFor([&] { return docked(item); }, 8000))
      << "the tray that came later did not take the icon";
  EXPECT_EQ(found, 1);
  EXPECT_EQ(noTray, 1);
}

}  // namespace
}  // namespace vt
