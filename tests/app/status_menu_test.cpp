/*
 * Tests StatusMenu's standard rows: their titles and key equivalents, and how optional note lines
 * shift the rows while indexOf still finds each one by its StatusMenuRow. It also checks that the
 * observer fires only on real changes, that disabled or action-less rows do nothing when
 * triggered, and that an action may replace the rows during trigger.
 */
#include "app/status_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vt {
namespace {

TEST(StatusMenu, StandardRowsInOrderWithTheirKeys) {
  std::vector<std::string> ran;
  // note builds an action that appends its name to ran. The inner lambda captures name by value
  // because the outer parameter is gone once note returns.
  auto note = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  StatusMenu menu;
  menu.setItems(StatusMenu::standardItems(
      "1.4.2",
      {note("toggle"), note("settings"), note("reconnect"), note("update"), note("quit")}));

  // Empty titles are separators. Only settings (",") and quit ("q") carry key equivalents.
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

  // The indices run two past the end, so out-of-range triggers must be ignored. Separators run
  // nothing either, which leaves exactly the five actions in order.
  for (std::size_t i = 0; i < menu.items().size() + 2; ++i) menu.trigger(i);
  EXPECT_EQ(ran, (std::vector<std::string>{"toggle", "settings", "reconnect", "update", "quit"}));
}

// The note lines move the rows below them; each row is still found by what it is, and the notes
// come in their order, disabled.
TEST(StatusMenu, RowsAreFoundByWhatTheyAreWithOrWithoutTheNoteLines) {
  using Row = StatusMenuRow;
  // The cases give zero, one, two and three note lines, so every row's shifted position is checked
  // at each count.
  const std::vector<StatusMenu::Notes> cases = {
      {},
      {.touchpadProblem = "트랙패드를 열 수 없습니다"},
      {.problem = "앱을 찾을 수 없음: 계산기", .playing = true},
      {.touchpadProblem = "트랙패드를 열 수 없습니다",
       .problem = "키 입력 권한 없음",
       .playing = true},
  };
  for (const StatusMenu::Notes& notes : cases) {
    // SCOPED_TRACE tags any failure with the case's notes, since all four cases share one loop
    // body.
    SCOPED_TRACE(notes.touchpadProblem + "|" + notes.problem + "|" + std::to_string(notes.playing));
    std::string ran;
    StatusMenu menu;
    // Toggle, settings and reconnect are left without actions. Only checkUpdate and quit record
    // into ran.
    menu.setItems(StatusMenu::standardItems(
        "2", {.checkUpdate = [&] { ran += "update "; }, .quit = [&] { ran += "quit"; }}, notes));
    const std::vector<std::pair<Row, std::string>> expected = {
        {Row::toggle, "켜짐"},
        {Row::settings, "설정…"},
        {Row::reconnect, "트랙패드 다시 연결"},
        {Row::checkUpdate, "업데이트 확인 (버전 2)"},
        {Row::quit, "종료"}};
    for (const auto& [row, title] : expected)
      EXPECT_EQ(menu.items().at(menu.indexOf(row)).title, title);

    // Right after "트랙패드 다시 연결", in this order, up to the separator.
    std::vector<std::string> shown;
    // The notes sit between the reconnect row at index kReconnect and the next separator. The loop
    // stops at that separator, so with no notes the list stays empty.
    for (std::size_t i = StatusMenu::kReconnect + 1; !menu.items().at(i).isSeparator(); ++i) {
      EXPECT_FALSE(menu.items()[i].enabled) << menu.items()[i].title;
      shown.push_back(menu.items()[i].title);
    }
    std::vector<std::string> wanted;
    // Only non-empty lines are kept, in the order touchpad problem, problem, then the playing
    // line.
    for (const std::string& line : {notes.touchpadProblem, notes.problem,
                                    std::string(notes.playing ? StatusMenu::kPlayingLine : "")})
      if (!line.empty()) wanted.push_back(line);
    EXPECT_EQ(shown, wanted);

    menu.trigger(menu.indexOf(Row::checkUpdate));
    menu.trigger(menu.indexOf(Row::quit));
    EXPECT_EQ(ran, "update quit");
  }
}

TEST(StatusMenu, ObserverHearsRealChangesOnlyAndDisabledRowsStayQuiet) {
  StatusMenu menu;
  int changes = 0;
  menu.setObserver([&] { ++changes; });
  int toggled = 0;
  menu.setItems(StatusMenu::standardItems("1", {.toggleEnabled = [&] { ++toggled; }}));
  // setItems itself notifies the observer, which accounts for the first change.
  EXPECT_EQ(changes, 1);

  menu.setChecked(StatusMenu::kToggle, true);
  menu.setChecked(StatusMenu::kToggle, true);
  menu.setChecked(99, true);
  menu.setDimmed(true);
  menu.setDimmed(true);
  // Only the first setChecked and the first setDimmed count. The repeats and the out-of-range
  // index 99 stay silent, so changes goes from 1 to 3.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(menu.items()[StatusMenu::kToggle].checked);
  EXPECT_TRUE(menu.dimmed());

  auto items = menu.items();
  items[StatusMenu::kToggle].enabled = false;
  // The rows are copied, the toggle row is disabled, and the copy is set back. This shows that
  // trigger respects enabled even when an action is present.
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
                                            // The action replaces the rows while trigger is still
                                            // running it. The test passes only if trigger copes
                                            // with that and the action runs once.
                                            menu.setItems({});
                                          }}));
  menu.trigger(menu.indexOf(StatusMenuRow::quit));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(menu.items().empty());
}

}  // namespace
}  // namespace vt
