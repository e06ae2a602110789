#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "desktop_support.h"
#include "ui/app_icon.h"
#include "ui/status_item.h"

namespace vt {
namespace {

TEST(DesktopScreenshots, StatusItemWithItsMenuOpen) {
  desktop::paintDesktopBackground();
  desktop::TrayHost host;
  ASSERT_TRUE(host.isAvailable()) << "no system tray, and the tray program did not start";

  StatusMenu menu;
  menu.setItems(StatusMenu::standardItems("1.0.0", {}));
  menu.setChecked(StatusMenu::kToggle, true);
  QtStatusItem item(menu);
  item.show();
  // Docked once the tray has moved it into its own window, away from the screen's corner.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect g = item.trayIcon()->geometry();
        return !g.isEmpty() && g.topLeft() != QPoint(0, 0);
      },
      5000))
      << "the tray did not take the icon";
  const QRect icon = item.trayIcon()->geometry();

  item.popUp(icon.bottomRight() - QPoint(item.menu()->sizeHint().width(), -4));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(item.menu()));
  const QRect area = item.menu()->geometry().united(icon).adjusted(-40, -8, 8, 24);
  const QPixmap shot = desktop::grabSettled(area);
  item.menu()->hide();
  ASSERT_FALSE(shot.isNull());
  desktop::save(shot, QStringLiteral("tray-menu.png"));

  // The icon itself, bright and dimmed (drawing switched off), large enough to judge.
  QPixmap icons(2 * 64 + 24, 64 + 16);
  icons.fill(QApplication::palette().color(QPalette::Window));
  QPainter painter(&icons);
  const QColor ink = QApplication::palette().color(QPalette::WindowText);
  painter.drawPixmap(8, 8, appIconPixmap(64, ink));
  painter.drawPixmap(64 + 16, 8, appIconPixmap(64, ink, true));
  painter.end();
  desktop::save(icons, QStringLiteral("status-icon.png"));
}

}  // namespace
}  // namespace vt
