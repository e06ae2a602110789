/*
 * Tests for the settings action table, driven through the fixture's `table`, `config` and
 * simulated desktop: each test binds rows, calls table methods, then checks the stored actions,
 * the selected id, and the prompts, panels and records the simulation captured. Choosers for a
 * changed kind are deferred, so their panels appear only after `sim.time.runUntilIdle()`, while
 * `pickApp` and `addCustom` ask at once. Answers are queued on the simulated choosers before the
 * call that asks; with none queued, the prompt or panel counts as cancelled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_texts.h"
#include "settings_fixture.h"

namespace vt {
namespace {

using Item = AddMenuItem;
using Kind = AddMenuItem::Kind;

// Inside these tests the name ActionTable means this fixture, so the table class under test has to
// be written as vt::ActionTable.
class ActionTable : public SettingsFixture {
 protected:
  // Letters in the order the config stores them, so a test can tell whether an edit re-sorted the
  // rows.
  std::vector<std::string> letters() {
    std::vector<std::string> found;
    for (const auto& action : config.actions()) found.push_back(action.letter);
    return found;
  }
  // Creates an empty bundle folder inside the desktop's root.
  void installApp(const std::string& path) { sim.files().createFolder(sim.root() + path); }
};

TEST_F(ActionTable, AddMenuOffersTheFreeCandidatesInOrder) {
  // "A" and "Up" are bound, so they drop out of the offered candidates; the expected list puts the
  // other directions before the letters B to Z.
  bind({"A", "Up", "a", "UP"});
  std::vector<Item> expected{{Kind::custom, "직접 입력…"}, {Kind::divider, ""}};
  for (const char* letter : {"Down", "Left", "Right", "/Up", "/Down"})
    expected.push_back({Kind::letter, letter});
  for (char letter = 'B'; letter <= 'Z'; ++letter)
    expected.push_back({Kind::letter, std::string(1, letter)});
  EXPECT_EQ(table.addMenu(), expected);

  // All 32 built-in candidates bound leaves only the custom entry, the divider and a single entry
  // saying none are left.
  std::vector<std::string> all{"Up", "Down", "Left", "Right", "/Up", "/Down"};
  for (char letter = 'A'; letter <= 'Z'; ++letter) all.emplace_back(1, letter);
  bind(all);
  EXPECT_EQ(table.addMenu(), (std::vector<Item>{{Kind::custom, "직접 입력…"},
                                                {Kind::divider, ""},
                                                {Kind::noneLeft, "남은 글자가 없어요"}}));
}

TEST_F(ActionTable, AddRowAppendsSortsAndSelects) {
  bind({"A", "C"});
  // "B" lands between "A" and "C", at index 1, which is why action(1) is the new row.
  table.addRow("B");
  EXPECT_EQ(letters(), (std::vector<std::string>{"A", "B", "C"}));
  const CharAction& added = action(1);
  EXPECT_EQ(table.selectedId(), added.id);
  EXPECT_EQ(added.kind, ActionKind::openApp);
  EXPECT_EQ(added.value, "");
  EXPECT_TRUE(added.enabled);
  sim.time.runUntilIdle();
  EXPECT_TRUE(sim.choosers.panels().empty());  // no chooser for a new row
}

TEST_F(ActionTable, DeleteSelectedMovesToTheNeighbour) {
  auto rows = bind({"A", "B", "C"});
  table.deleteSelected();  // nothing selected
  EXPECT_EQ(config.actions().size(), 3u);

  // Deleting B selects C, the row that took its index; deleting C, now last, falls back to A;
  // deleting A leaves no selection at all.
  table.selectRow(rows[1].id);
  table.deleteSelected();
  EXPECT_EQ(letters(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(table.selectedId(), rows[2].id);  // the row that moved up

  table.deleteSelected();  // the last row: the new last one is selected
  EXPECT_EQ(table.selectedId(), rows[0].id);

  table.deleteSelected();  // the only row
  EXPECT_TRUE(config.actions().empty());
  EXPECT_EQ(table.selectedId(), std::nullopt);
  EXPECT_FALSE(table.canDeleteSelected());
}

TEST_F(ActionTable, ContextMenuDeleteKeepsTheSelection) {
  auto rows = bind({"A", "B"});
  table.selectRow(rows[0].id);
  // Deleting by row id leaves the selected id pointing at a row that no longer exists.
  table.deleteRow(rows[0].id);
  EXPECT_EQ(letters(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(table.selectedId(), rows[0].id);
  table.deleteSelected();  // the selected row is gone: nothing happens
  EXPECT_EQ(letters(), (std::vector<std::string>{"B"}));
}

TEST_F(ActionTable, CustomLetters) {
  auto rows = bind({"A", "Z"});
  // No answer is queued, so the prompt is cancelled and nothing is added, yet the app is still
  // activated before asking.
  table.addCustom();  // cancelled
  ASSERT_EQ(sim.choosers.prompts().size(), 1u);
  const TextPrompt& prompt = sim.choosers.prompts()[0];
  EXPECT_EQ(prompt.title, "글자 추가");
  EXPECT_EQ(prompt.message, "그릴 글자를 입력하세요. 대문자와 소문자는 다른 글자예요 (A ≠ a).");
  EXPECT_EQ(prompt.placeholder, "예: a, 가, ✓");
  EXPECT_EQ(prompt.confirm, "추가");
  EXPECT_EQ(prompt.cancel, "취소");
  EXPECT_EQ(sim.record.lines(), (std::vector<std::string>{"activate", "prompt 글자 추가"}));
  EXPECT_EQ(config.actions().size(), 2u);

  // Spaces, tabs and the ideographic space U+3000 are trimmed; a blank result adds nothing.
  sim.choosers.answerPrompt(" \t\u3000 ");  // only white space
  table.addCustom();
  EXPECT_EQ(config.actions().size(), 2u);

  // After trimming, "A" matches an existing row, which gets selected instead of duplicated.
  sim.choosers.answerPrompt("  A ");  // exists: only selected
  table.addCustom();
  EXPECT_EQ(config.actions().size(), 2u);
  EXPECT_EQ(table.selectedId(), rows[0].id);

  sim.choosers.answerPrompt("\u3000a \t");  // the other case is another letter
  table.addCustom();
  ASSERT_EQ(config.actions().size(), 3u);
  auto added = std::find_if(config.actions().begin(), config.actions().end(),
                            [](const CharAction& a) { return a.letter == "a"; });
  ASSERT_NE(added, config.actions().end());
  EXPECT_EQ(table.selectedId(), added->id);

  // Trimming stops at line breaks, so the stored letter is "가\n", and it is added only once.
  sim.choosers.answerPrompt("가\n");  // line breaks are kept
  table.addCustom();
  EXPECT_EQ(config.actions().size(), 4u);
  auto now = letters();
  EXPECT_EQ(std::count(now.begin(), now.end(), std::string("가\n")), 1);
}

TEST_F(ActionTable, KindChangeClearsTheValueAndOpensTheEditor) {
  auto rows = bind({"A", "B", "C", "D"});
  // Every row starts as openApp with the same app path, so each kind change below shows whether
  // that value was cleared.
  for (const auto& row : rows) table.setRowValue(row.id, "/Applications/Notes.app");

  // The file panel opens only after the event loop runs; its queued answer becomes the value, and
  // unlike the app chooser it does not activate the app.
  table.setRowKind(rows[0].id, ActionKind::openFile);
  EXPECT_EQ(action(0).value, "");
  EXPECT_TRUE(sim.choosers.panels().empty());  // after the picker's event
  sim.choosers.answerPanel("/Users/me/Documents/plan.txt");
  sim.time.runUntilIdle();
  ASSERT_EQ(sim.choosers.panels().size(), 1u);
  EXPECT_TRUE(sim.choosers.panels()[0].canChooseFolders);
  EXPECT_FALSE(sim.choosers.panels()[0].applicationsOnly);
  EXPECT_EQ(sim.choosers.panels()[0].prompt, "선택");
  EXPECT_TRUE(sim.record.of("activate").empty());
  EXPECT_EQ(action(0).value, "/Users/me/Documents/plan.txt");

  // A website row is edited inline: no panel opens and no shortcut recording starts.
  table.setRowKind(rows[1].id, ActionKind::openWebsite);
  sim.time.runUntilIdle();
  EXPECT_EQ(action(1).value, "");
  EXPECT_EQ(sim.choosers.panels().size(), 1u);
  EXPECT_EQ(recording.row(), std::nullopt);

  // Changing to shortcut starts recording for that row at once, with no need to run the event
  // loop.
  table.setRowKind(rows[2].id, ActionKind::shortcut);
  EXPECT_EQ(action(2).value, "");
  EXPECT_EQ(recording.row(), rows[2].id);

  table.setRowKind(rows[3].id, ActionKind::openApp);  // unchanged kind: nothing at all
  sim.time.runUntilIdle();
  EXPECT_EQ(action(3).value, "/Applications/Notes.app");
  EXPECT_EQ(sim.choosers.panels().size(), 1u);
}

TEST_F(ActionTable, ApplicationChooser) {
  auto rows = bind({"A"}, ActionKind::openFile);
  table.setRowValue(rows[0].id, "/Users/me/plan.txt");
  // The switch to openApp clears the file path, and the deferred app chooser, answered by nothing,
  // leaves it cleared.
  table.setRowKind(rows[0].id, ActionKind::openApp);
  sim.time.runUntilIdle();  // cancelled: stays cleared
  ASSERT_EQ(sim.choosers.panels().size(), 1u);
  const OpenPanel& panel = sim.choosers.panels()[0];
  EXPECT_EQ(panel.startFolder, sim.root() + "/Applications");
  EXPECT_TRUE(panel.applicationsOnly);
  EXPECT_FALSE(panel.canChooseFolders);
  EXPECT_EQ(sim.record.of("activate").size(), 1u);
  EXPECT_EQ(action(0).value, "");

  sim.choosers.answerPanel("/Applications/Mail.app");
  // Unlike the deferred chooser, pickApp opens its panel straight away, so the two calls account
  // for panels two and three.
  table.pickApp(rows[0].id);
  EXPECT_EQ(action(0).value, "/Applications/Mail.app");
  table.pickApp(rows[0].id);  // cancelled: unchanged
  EXPECT_EQ(action(0).value, "/Applications/Mail.app");

  // A row deleted before its deferred chooser opens gets none.
  table.setRowKind(rows[0].id, ActionKind::openFile);
  table.deleteRow(rows[0].id);
  sim.time.runUntilIdle();
  // Three panels means the openFile change scheduled no fourth one once its row was deleted.
  EXPECT_EQ(sim.choosers.panels().size(), 3u);
}

TEST_F(ActionTable, AppNamesAndLocations) {
  // appName keeps the last path part, drops ".app" and surrounding white space, and gives nothing
  // for a blank name.
  EXPECT_EQ(vt::ActionTable::appName("/System/Applications/Notes.app"), "Notes");
  EXPECT_EQ(vt::ActionTable::appName("Notes"), "Notes");
  EXPECT_EQ(vt::ActionTable::appName(" Notes.app\t"), "Notes");
  EXPECT_EQ(vt::ActionTable::appName(" \t"), std::nullopt);

  EXPECT_EQ(table.appURL("Notes"), std::nullopt);
  // Found only in /System/Applications at first; once the same bundle exists in /Applications,
  // that copy wins.
  installApp("/System/Applications/Notes.app");
  EXPECT_EQ(table.appURL("Notes"), sim.root() + "/System/Applications/Notes.app");
  installApp("/Applications/Notes.app");
  EXPECT_EQ(table.appURL(" Notes.app "), sim.root() + "/Applications/Notes.app");
  // The user's own Applications folder under /Users/me is also searched.
  installApp("/Users/me/Applications/Tool.app");
  EXPECT_EQ(table.appURL("Tool"), sim.root() + "/Users/me/Applications/Tool.app");
  installApp("/System/Library/CoreServices/Finder.app");
  EXPECT_EQ(table.appIcon("Finder"), sim.root() + "/System/Library/CoreServices/Finder.app");
  installApp("/Applications/Utilities/Terminal.app");  // not a folder this list searches
  EXPECT_EQ(table.appURL("Terminal"), std::nullopt);
  // An absolute path is returned unchanged, without checking that it exists.
  EXPECT_EQ(table.appURL("/Some/Where/Tool.app"), "/Some/Where/Tool.app");  // taken as it is
  EXPECT_EQ(table.appURL(""), std::nullopt);
}

TEST_F(ActionTable, RowLooks) {
  installApp("/Applications/Mail.app");
  // Each row covers one look: empty app, installed app, disabled app at a missing path, empty
  // file, chosen file, new tab, website and shortcut.
  std::vector<CharAction> rows{
      {"A", ActionKind::openApp},
      {"B", ActionKind::openApp, "Mail"},
      {"C", ActionKind::openApp, "/Nowhere/Old.app", false},
      {"D", ActionKind::openFile},
      {"E", ActionKind::openFile, "/Users/me/Documents/plan.txt"},
      {"F", ActionKind::newTab},
      {"G", ActionKind::openWebsite, "naver.com"},
      {"H", ActionKind::shortcut, "cmd+t"},
  };
  config.setActions(rows);
  table.selectRow(rows[1].id);

  auto look = [&](std::size_t i) { return table.row(rows[i]); };
  EXPECT_EQ(look(0).editor, ValueEditor::appButton);
  // An empty value shows a secondary-toned prompt and no icon.
  EXPECT_EQ(look(0).label, (ToneText{"앱 선택…", Tone::secondary}));
  EXPECT_EQ(look(0).iconPath, std::nullopt);
  EXPECT_FALSE(look(0).selected);
  EXPECT_TRUE(look(1).selected);
  EXPECT_EQ(look(1).label, (ToneText{"Mail", Tone::primary}));
  // A bare app name is resolved through the same search as appURL to find its icon.
  EXPECT_EQ(look(1).iconPath, sim.root() + "/Applications/Mail.app");
  // Only the disabled row is dimmed to 0.45; its missing app still shows a name and an icon path
  // taken from the stored path.
  EXPECT_EQ(look(2).opacity, 0.45);
  EXPECT_EQ(look(1).opacity, 1.0);
  EXPECT_EQ(look(2).label, (ToneText{"Old", Tone::primary}));
  EXPECT_EQ(look(2).iconPath, "/Nowhere/Old.app");
  EXPECT_EQ(look(3).editor, ValueEditor::fileButton);
  EXPECT_EQ(look(3).label, (ToneText{"파일 선택…", Tone::secondary}));
  EXPECT_EQ(look(3).iconPath, std::nullopt);
  EXPECT_EQ(look(4).label, (ToneText{"plan.txt", Tone::primary}));
  EXPECT_EQ(look(4).iconPath, "/Users/me/Documents/plan.txt");
  EXPECT_EQ(look(5).editor, ValueEditor::none);
  EXPECT_EQ(look(5).label, (ToneText{"—", Tone::tertiary}));
  EXPECT_EQ(look(6).editor, ValueEditor::addressField);
  EXPECT_EQ(look(6).label.text, "예: example.com");
  EXPECT_EQ(look(7).editor, ValueEditor::recorder);
  // The stored "cmd+t" is shown with the command symbol.
  EXPECT_EQ(look(7).label, (ToneText{"⌘T", Tone::primary}));
}

TEST_F(ActionTable, RowEditsWriteTheBindingAndOnlyReturnSorts) {
  auto rows = bind({"A", "B"});
  // Changing the letter rewrites the binding in place; only commitRowLetter re-sorts, and the
  // selection follows the row's id to its new place.
  table.setRowLetter(rows[0].id, "C");
  EXPECT_EQ(letters(), (std::vector<std::string>{"C", "B"}));
  table.setRowEnabled(rows[0].id, false);
  EXPECT_FALSE(action(0).enabled);
  table.selectRow(rows[0].id);
  table.commitRowLetter();
  EXPECT_EQ(letters(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(table.selectedId(), rows[0].id);  // the selection follows the binding
}

}  // namespace
}  // namespace vt
