#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <vector>

#include "desktop_support.h"
#include "ui/app_icon.h"
#include "ui/status_item.h"

namespace vt {
namespace {

// On a light and on a dark panel: the icon takes the ink that reads on it.
TEST(DesktopScreenshots, StatusItemWithItsMenuOpen) {
  desktop::paintDesktopBackground();
  struct Panel {
    QColor colour;
    QColor ink;
    QString picture;
  };
  const std::vector<Panel> panels = {
      {QColor(0xE8, 0xE8, 0xE8), Qt::black, QStringLiteral("tray-menu.png")},
      {QColor(0x24, 0x24, 0x28), Qt::white, QStringLiteral("tray-menu-dark.png")},
  };
  for (const Panel& panel : panels) {
    desktop::TrayHost host(panel.colour);
    ASSERT_TRUE(host.isAvailable()) << "no system tray, and the tray program did not start";

    StatusMenu menu;
    menu.setItems(StatusMenu::standardItems(
        "1.0.0", {},
        {.touchpadProblem =
             "트랙패드를 열 수 없습니다: input 그룹에 추가하거나 udev 규칙을 설치하세요."}));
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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          item.updateIcon();
          return item.ink() == panel.ink;
        },
        5000))
        << qPrintable(panel.picture);
    const QRect icon = item.trayIcon()->geometry();

    item.popUp(icon.bottomRight() - QPoint(item.menu()->sizeHint().width(), -4));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(item.menu()));
    const QRect area = item.menu()->geometry().united(icon).adjusted(-40, -8, 8, 24);
    const QPixmap shot = desktop::grabSettled(area);
    item.menu()->hide();
    ASSERT_FALSE(shot.isNull());
    desktop::save(shot, panel.picture);
  }

  // The icon itself, bright and dimmed (drawing switched off), on both panels.
  QPixmap icons(2 * 64 + 24, 2 * (64 + 16));
  QPainter painter(&icons);
  for (int i = 0; i < static_cast<int>(panels.size()); ++i) {
    const int top = i * (64 + 16);
    painter.fillRect(0, top, icons.width(), 64 + 16, panels[i].colour);
    painter.drawPixmap(8, top + 8, appIconPixmap(64, panels[i].ink));
    painter.drawPixmap(64 + 16, top + 8, appIconPixmap(64, panels[i].ink, true));
  }
  painter.end();
  desktop::save(icons, QStringLiteral("status-icon.png"));
}

}  // namespace
}  // namespace vt
