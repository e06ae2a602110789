/*
 * Checks that QtStatusItem builds its QMenu from a StatusMenu model's rows, including texts,
 * separators, shortcuts, check marks and enabled states, and redraws the menu when the rows are
 * replaced. Picks in the open menu, by mouse or by shortcut, reach the callbacks given to
 * standardItems. The fixture's callbacks share the `enabled` flag and the `ran` log with the
 * tests, and willOpen turns that flag into the toggle's check mark each time the menu opens.
 */
#include "ui/status_item.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

namespace vt {
namespace {

// Copies the menu's actions in order so tests can index them by position; separators are counted
// as rows.
std::vector<QAction*> rows(QMenu* menu) {
  std::vector<QAction*> list;
  for (QAction* action : menu->actions()) list.push_back(action);
  return list;
}

struct StatusItemTest : ::testing::Test {
  StatusItemTest() {
    menu.setItems(
        StatusMenu::standardItems("2.0", {.toggleEnabled =
                                              [this] {
                                                // Dimming the model after the flip is what makes the
                                                // icon change, which the toggle test compares
                                                // against the icon captured before the click.
                                                enabled = !enabled;
                                                menu.setDimmed(!enabled);
                                              },
                                          .openSettings = [this] { ran.push_back("settings"); },
                                          .reconnect = [this] { ran.push_back("reconnect"); },
                                          .checkUpdate = [this] { ran.push_back("update"); },
                                          .quit = [this] { ran.push_back("quit"); }}));
    // The check mark is set only when the menu is about to open, so after a toggle it lags until
    // the next opening.
    menu.willOpen = [this] { menu.setChecked(StatusMenu::kToggle, enabled); };
  }
  StatusMenu menu;
  bool enabled = true;
  std::vector<std::string> ran;
};

TEST_F(StatusItemTest, DrawsTheModelsRowsWithTheirKeys) {
  QtStatusItem item(menu);
  const auto actions = rows(item.menu());
  // The standard rows in order: toggle, separator, settings, two middle rows, update check with
  // the version, and quit.
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("켜짐"));
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("설정…"));
  EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
  EXPECT_EQ(actions[5]->text(), QStringLiteral("업데이트 확인 (버전 2.0)"));
  EXPECT_EQ(actions[6]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(actions[6]->isShortcutVisibleInContextMenu());
  EXPECT_TRUE(actions[3]->shortcut().isEmpty());
}

TEST_F(StatusItemTest, PicksReachTheShellAndTheCheckMarkFollowsOnOpening) {
  QtStatusItem item(menu);
  QMenu* qmenu = item.menu();
  // Captured before any click so the dimmed icon can be compared against it.
  const QImage brightIcon = item.icon().pixmap(32).toImage();

  qmenu->popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qmenu));
  EXPECT_TRUE(rows(qmenu)[0]->isChecked());

  // A click on "켜짐" switches drawing off: the icon dims, and the mark goes with the next opening.
  QTest::mouseClick(qmenu, Qt::LeftButton, {}, qmenu->actionGeometry(rows(qmenu)[0]).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !enabled; }, 2000));
  EXPECT_NE(item.icon().pixmap(32).toImage(), brightIcon);
  qmenu->popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qmenu));
  EXPECT_FALSE(rows(qmenu)[0]->isChecked());

  // The key shown beside "종료" picks it while the menu is open.
  QTest::keyClick(qmenu, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.empty(); }, 2000));
  // Only quit ran, so Ctrl+Q reached no other row.
  EXPECT_EQ(ran, (std::vector<std::string>{"quit"}));
  qmenu->hide();
}

TEST_F(StatusItemTest, ReplacedRowsAreRedrawn) {
  QtStatusItem item(menu);
  // Replacing the rows after the item exists must rebuild its menu; the single row is checked and
  // disabled, as the checks below confirm.
  menu.setItems({{"하나", "", true, false, {}}});
  const auto actions = rows(item.menu());
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("하나"));
  EXPECT_TRUE(actions[0]->isChecked());
  EXPECT_FALSE(actions[0]->isEnabled());
}

}  // namespace
}  // namespace vt
