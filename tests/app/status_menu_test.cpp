#include "app/status_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

TEST(StatusMenu, StandardRowsInOrderWithTheirKeys) {
  std::vector<std::string> ran;
  auto note = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  StatusMenu menu;
  menu.setItems(StatusMenu::standardItems(
      "1.4.2",
      {note("toggle"), note("settings"), note("reconnect"), note("update"), note("quit")}));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"켜짐", ""},   {"", ""},
      {"설정…", ","}, {"트랙패드 다시 연결", ""},
      {"", ""},       {"업데이트 확인 (버전 1.4.2)", ""},
      {"종료", "q"}};
  ASSERT_EQ(menu.items().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(menu.items()[i].title, expected[i].first) << i;
    EXPECT_EQ(menu.items()[i].keyEquivalent, expected[i].second) << i;
  }

  for (std::size_t i = 0; i < menu.items().size() + 2; ++i) menu.trigger(i);
  EXPECT_EQ(ran, (std::vector<std::string>{"toggle", "settings", "reconnect", "update", "quit"}));
}

// The touchpad line moves the rows below it; each is still found by what it is.
TEST(StatusMenu, RowsAreFoundByWhatTheyAreWithOrWithoutTheTouchpadLine) {
  for (const std::string problem : {"", "트랙패드를 열 수 없습니다"}) {
    SCOPED_TRACE(problem);
    std::string ran;
    StatusMenu menu;
    menu.setItems(StatusMenu::standardItems(
        "2", {.checkUpdate = [&] { ran += "update "; }, .quit = [&] { ran += "quit"; }}, problem));
    const std::vector<std::pair<StatusMenuRow, std::string>> expected = {
        {StatusMenuRow::toggle, "켜짐"},
        {StatusMenuRow::settings, "설정…"},
        {StatusMenuRow::reconnect, "트랙패드 다시 연결"},
        {StatusMenuRow::checkUpdate, "업데이트 확인 (버전 2)"},
        {StatusMenuRow::quit, "종료"}};
    for (const auto& [row, title] : expected)
      EXPECT_EQ(menu.items().at(menu.indexOf(row)).title, title);
    if (problem.empty())
      EXPECT_EQ(menu.indexOf(StatusMenuRow::touchpadProblem), menu.items().size());
    else
      EXPECT_EQ(menu.items().at(menu.indexOf(StatusMenuRow::touchpadProblem)).title, problem);
    menu.trigger(menu.indexOf(StatusMenuRow::checkUpdate));
    menu.trigger(menu.indexOf(StatusMenuRow::quit));
    EXPECT_EQ(ran, "update quit");
  }
}

TEST(StatusMenu, ObserverHearsRealChangesOnlyAndDisabledRowsStayQuiet) {
  StatusMenu menu;
  int changes = 0;
  menu.setObserver([&] { ++changes; });
  int toggled = 0;
  menu.setItems(StatusMenu::standardItems("1", {.toggleEnabled = [&] { ++toggled; }}));
  EXPECT_EQ(changes, 1);

  menu.setChecked(StatusMenu::kToggle, true);
  menu.setChecked(StatusMenu::kToggle, true);
  menu.setChecked(99, true);
  menu.setDimmed(true);
  menu.setDimmed(true);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(menu.items()[StatusMenu::kToggle].checked);
  EXPECT_TRUE(menu.dimmed());

  auto items = menu.items();
  items[StatusMenu::kToggle].enabled = false;
  menu.setItems(items);
  menu.trigger(StatusMenu::kToggle);
  // Rows without an action (the shell left them unset) do nothing either.
  menu.trigger(StatusMenu::kSettings);
  EXPECT_EQ(toggled, 0);
}

TEST(StatusMenu, AnActionMayReplaceTheRowsWhileItRuns) {
  StatusMenu menu;
  int ran = 0;
  menu.setItems(StatusMenu::standardItems("1", {.quit = [&] {
                                            ++ran;
                                            menu.setItems({});
                                          }}));
  menu.trigger(menu.indexOf(StatusMenuRow::quit));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(menu.items().empty());
}

}  // namespace
}  // namespace vt
