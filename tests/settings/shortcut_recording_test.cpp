/*
 * Tests of shortcut recording. Pressing a row's button arms a capture, either through a local key
 * monitor or, when the event tap runs and sees every key, through the tap, which hands the key
 * over on the main queue. One key press writes the combination to the row's value and disarms the
 * capture. Cases cover escape, delete and unnamed keys, moving between rows, labels for empty
 * values and Linux key names, a refused monitor, and a row deleted during recording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/key_profile.h"
#include "platform/keyboard.h"
#include "settings_fixture.h"

namespace vt {
namespace {

// Key codes the tests press, used as given.
constexpr std::uint16_t kT = 17, kDelete = 51, kEscape = 53, kShiftKey = 56;
constexpr std::uint64_t kShift = EventFlags::shift, kCmd = EventFlags::command;
constexpr std::uint64_t kCapsLock = EventFlags::capsLock;  // not a modifier of combinations

class ShortcutRecording : public SettingsFixture {};

TEST_F(ShortcutRecording, LocalMonitorTakesOneKeyPress) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  recording.press(rows[0].id);
  EXPECT_EQ(recording.row(), rows[0].id);
  EXPECT_EQ(sim.keyMonitors.installed(), 1u);
  EXPECT_EQ(recording.label(action(0)), (ToneText{"키를 누르세요… (esc 취소)", Tone::accent}));

  // press returns true when an installed monitor consumed the key.
  EXPECT_TRUE(sim.keyMonitors.press(kT, EventFlags::command));  // swallowed
  EXPECT_EQ(action(0).value, "cmd+t");
  EXPECT_EQ(recording.row(), std::nullopt);
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  // With the monitor removed after one key, a second press goes unconsumed.
  EXPECT_FALSE(sim.keyMonitors.press(kT, 0));  // nothing listens any more
  EXPECT_EQ(recording.label(action(0)), (ToneText{"⌘T", Tone::primary}));
}

TEST_F(ShortcutRecording, EventTapTakesTheKeyPressWhenItRuns) {
  auto rows = bind({"A", "B"}, ActionKind::shortcut);
  ASSERT_TRUE(blocker.start());
  recording.press(rows[0].id);
  EXPECT_TRUE(blocker.isRecording());
  // While the tap records, no local monitor is installed, so a key cannot be taken twice.
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);  // one capture path only

  TapEvent key{.type = TapEventType::keyDown, .keyCode = kT, .flags = EventFlags::command};
  // The tap swallows the key at once but writes the value only when the main queue runs, hence the
  // empty value until runUntilIdle.
  EXPECT_EQ(sim.eventTap.inject(key), TapDecision::swallow);
  EXPECT_EQ(action(0).value, "");  // handed over on the main queue
  sim.time.runUntilIdle();
  EXPECT_EQ(action(0).value, "cmd+t");
  EXPECT_EQ(recording.row(), std::nullopt);
  EXPECT_FALSE(blocker.isRecording());
  // Once the key is handed over, the tap stops recording and passes keys through.
  EXPECT_EQ(sim.eventTap.inject(key), TapDecision::pass);

  recording.press(rows[1].id);
  view.disappear();  // closing the window gives the keyboard back
  EXPECT_FALSE(blocker.isRecording());
  EXPECT_EQ(sim.eventTap.inject(key), TapDecision::pass);
  sim.time.runUntilIdle();
  // Row B stays empty because closing the window ended its recording before any key arrived.
  EXPECT_EQ(action(1).value, "");
}

// A tap that sees only the program's own surfaces (KWin's) would never hear the keys typed into
// the settings window: the local monitor takes them although the tap runs.
TEST_F(ShortcutRecording, LocalMonitorWhenTheTapSeesNoKeysOfTheWindow) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  // When the tap cannot see every key, recording falls back to the local monitor even though the
  // tap runs.
  sim.eventTap.setSeesEveryKey(false);
  ASSERT_TRUE(blocker.start());
  recording.press(rows[0].id);
  EXPECT_FALSE(blocker.isRecording());
  EXPECT_TRUE(sim.keyMonitors.press(kT, EventFlags::command));
  EXPECT_EQ(action(0).value, "cmd+t");
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
}

TEST_F(ShortcutRecording, WhatEachKeyPressDoes) {
  struct Case {
    const char* name;
    std::uint16_t key;
    std::uint64_t flags;
    std::string value;  // the row held "cmd+t" before
  };
  // Each case starts from a row holding "cmd+t". Escape cancels and delete clears, even with caps
  // lock, which does not count as a modifier. With shift or command the same keys are recorded as
  // combinations. A bare modifier key has no name and leaves the value alone. Every case ends the
  // recording.
  const Case cases[] = {
      {"escape cancels", kEscape, 0, "cmd+t"},
      {"escape with caps lock cancels", kEscape, EventFlags::capsLock, "cmd+t"},
      {"shift+escape is a combination", kEscape, EventFlags::shift, "shift+esc"},
      {"delete clears", kDelete, 0, ""},
      {"delete with caps lock clears", kDelete, EventFlags::capsLock, ""},
      {"cmd+delete is a combination", kDelete, EventFlags::command, "cmd+delete"},
      {"a key without a name changes nothing", kShiftKey, EventFlags::shift, "cmd+t"},
  };
  for (const auto& c : cases) {
    // Rebinding each round replaces the bindings, so no case sees an earlier case's value.
    auto rows = bind({"A"}, ActionKind::shortcut);
    table.setRowValue(rows[0].id, "cmd+t");
    recording.start(rows[0].id);
    recording.recordKey(rows[0].id, c.key, c.flags);
    EXPECT_EQ(action(0).value, c.value) << c.name;
    EXPECT_EQ(recording.row(), std::nullopt) << c.name;
    EXPECT_EQ(sim.keyMonitors.installed(), 0u) << c.name;
  }
}

TEST_F(ShortcutRecording, PressingAnotherRowMovesTheRecording) {
  auto rows = bind({"A", "B"}, ActionKind::shortcut);
  table.setRowValue(rows[0].id, "cmd+t");
  recording.press(rows[0].id);
  recording.press(rows[1].id);
  EXPECT_EQ(recording.row(), rows[1].id);
  EXPECT_EQ(sim.keyMonitors.installed(), 1u);
  EXPECT_EQ(recording.label(action(0)).text, "⌘T");
  // The key goes to the row now recording, B; A keeps its earlier value.
  sim.keyMonitors.press(kT, kShift | kCmd);
  EXPECT_EQ(action(0).value, "cmd+t");
  EXPECT_EQ(action(1).value, "shift+cmd+t");

  recording.press(rows[1].id);
  // A press on another row moves the recording, but a second press on the recording row's own
  // button stops it.
  recording.press(rows[1].id);  // the recording row's own button stops it
  EXPECT_EQ(recording.row(), std::nullopt);
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
}

TEST_F(ShortcutRecording, LabelsOfEmptyValues) {
  CharAction fill("P", ActionKind::onePasswordFill);
  CharAction own("K", ActionKind::shortcut);
  EXPECT_EQ(recording.label(fill), (ToneText{"기본 ⌘\\ · 눌러서 바꾸기", Tone::secondary}));
  EXPECT_EQ(recording.label(own), (ToneText{"눌러서 단축키 입력", Tone::secondary}));
}

TEST_F(ShortcutRecording, OnLinuxLabelsNameTheKeysAndTheLinuxDefault) {
  auto linuxServices = services();
  linuxServices.keys = &KeyProfile::linuxDesktop();
  SettingsView linuxView{linuxServices, appFolders()};
  const auto& labels = linuxView.recording();
  EXPECT_EQ(labels.label(CharAction("P", ActionKind::onePasswordFill)),
            (ToneText{"기본 Ctrl+\\ · 눌러서 바꾸기", Tone::secondary}));
  EXPECT_EQ(labels.label(CharAction("K", ActionKind::shortcut, "opt+cmd+left")),
            (ToneText{"Super+Alt+←", Tone::primary}));
}

TEST_F(ShortcutRecording, RefusedMonitorStillShowsRecordingUntilPressedAgain) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  // The monitor cannot be installed, yet the row still shows the accent recording label; the next
  // press on it ends the recording.
  sim.keyMonitors.refuse = true;
  recording.press(rows[0].id);
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  EXPECT_EQ(recording.label(action(0)).tone, Tone::accent);
  recording.press(rows[0].id);
  EXPECT_EQ(recording.row(), std::nullopt);
}

TEST_F(ShortcutRecording, RowDeletedWhileRecording) {
  auto rows = bind({"A", "B"}, ActionKind::shortcut);
  recording.start(rows[0].id);
  // The recording row is deleted, so the later key press must not land in the remaining row B, and
  // the recording ends.
  table.deleteRow(rows[0].id);
  sim.keyMonitors.press(kT, kCmd);
  EXPECT_EQ(recording.row(), std::nullopt);
  EXPECT_EQ(config.actions().size(), 1u);
  EXPECT_EQ(action(0).value, "");
}

}  // namespace
}  // namespace vt
