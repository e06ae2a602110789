/*
 * Runs action kinds through `ActionRunner` on a simulated platform. Each test checks the lines the
 * simulation records (keys posted, attributes set, actions performed, things opened or run) or the
 * frames windows end with. The fixture builds a `SavedFrames` list and an `AppLauncher` rooted in
 * the simulated file system, and hands both to the runner. Loops clear `sim.record` before each
 * case, so only that case's lines are compared.
 */
#include "actions/action_runner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "actions/action_kind.h"
#include "actions/char_action.h"
#include "support/desktop_services.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

class ActionRunnerTest : public ::testing::Test {
 protected:
  static constexpr int kPid = 501;

  // One screen 1440×900 whose visible area is 875 high. Maximized frames therefore start at
  // accessibility y 900−875 = 25.
  ActionRunnerTest() { sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}}); }

  void run(ActionKind kind, const std::string& value = "") {
    runner.run(CharAction("A", kind, value));
  }
  // A window of "Notes" with a zoom button, under the pointer at (750, 300) (accessibility
  // space), where it stays under the pointer filling the screen or its right half.
  AXElement notesWindow() {
    sim.workspace.addApplication(kPid, "com.apple.Notes", "Notes");
    AXElement window = sim.accessibility.addWindow(kPid, {{600, 100}, {600, 400}}, "notes");
    AXElement zoom = sim.accessibility.addElement(window, "AXButton", "zoom");
    sim.accessibility.set(window, ax::kZoomButton, zoom);
    // Toolkit (750, 600) is (750, 900−600=300) in accessibility space, inside the window's
    // 600–1200 by 100–500.
    sim.screens.setPointer({750, 600});
    return window;
  }
  std::string at(const std::string& path) const { return sim.root() + path; }

  SimPlatform sim;
  SavedFrames saved;
  AppLauncher launcher{launcherServices(sim),
                       AppLauncher::Locations::standard("/Users/kim").under(sim.root())};
  ActionRunner runner{runnerServices(sim, saved, launcher)};
};

TEST_F(ActionRunnerTest, FixedCombinations) {
  struct Case {
    ActionKind kind;
    const char* line;
  };
  // Each of these kinds records exactly one posted combination and nothing else.
  for (const Case& c : {
           Case{ActionKind::newTab, "key cmd+t"}, Case{ActionKind::closeTab, "key cmd+w"},
           Case{ActionKind::reopenTab, "key shift+cmd+t"}, Case{ActionKind::refresh, "key cmd+r"},
           Case{ActionKind::appSwitcher, "key cmd+tab"},
           Case{ActionKind::captureClipboard, "key ctrl+shift+cmd+4"},
           Case{ActionKind::captureFile, "key shift+cmd+4"}, Case{ActionKind::newDoc, "key cmd+n"},
           Case{ActionKind::openDoc, "key cmd+o"}, Case{ActionKind::save, "key cmd+s"},
           Case{ActionKind::copy, "key cmd+c"}, Case{ActionKind::paste, "key cmd+v"},
           Case{ActionKind::quit, "key cmd+q"},  // nothing in front
       }) {
    sim.record.clear();
    run(c.kind, "cmd+z");  // the value of a kind that takes none is not looked at
    EXPECT_EQ(sim.record.lines(), (Lines{c.line})) << rawValue(c.kind);
  }
}

TEST_F(ActionRunnerTest, RecordedCombinationsAndTheirDefaults) {
  struct Case {
    ActionKind kind;
    const char* value;
    std::optional<std::string> line;
  };
  // An empty value falls back to the kind's default key. A value that is not a whole combination
  // (an unknown key, a lone modifier, nothing) records nothing. The symbol form turns into the
  // named form.
  for (const Case& c : {
           Case{ActionKind::onePasswordFill, "", "key cmd+\\"},
           Case{ActionKind::onePasswordFill, "ctrl+p", "key ctrl+p"},
           Case{ActionKind::onePasswordQuick, "", "key shift+cmd+space"},
           Case{ActionKind::onePasswordQuick, "opt+space", "key opt+space"},
           Case{ActionKind::onePasswordFill, "cmd+nothing", std::nullopt},
           Case{ActionKind::shortcut, "⌘⇧4", "key shift+cmd+4"},
           Case{ActionKind::shortcut, "", std::nullopt},
           Case{ActionKind::shortcut, "cmd", std::nullopt},
           Case{ActionKind::shortcut, "cmd+foo", std::nullopt},
       }) {
    sim.record.clear();
    run(c.kind, c.value);
    EXPECT_EQ(sim.record.lines(), c.line ? Lines{*c.line} : Lines{}) << c.value;
  }
}

TEST_F(ActionRunnerTest, DockCommandsFallBackToKeysWhenTheDockCallIsMissing) {
  struct Case {
    ActionKind kind;
    const char* notification;
    const char* fallback;
  };
  for (const Case& c :
       {Case{ActionKind::showDesktop, "com.apple.showdesktop.awake", "key f11"},
        Case{ActionKind::missionControl, "com.apple.expose.awake", "key ctrl+up"},
        Case{ActionKind::appWindows, "com.apple.expose.front.awake", "key ctrl+down"}}) {
    sim.record.clear();
    // Each kind runs twice: once with the Dock call available, recording a notification, and once
    // without, recording the fallback key. That is why each case expects exactly two lines.
    sim.functions.provide(FunctionLookup::kDockNotificationCall);
    run(c.kind);
    sim.functions.withdraw(FunctionLookup::kDockNotificationCall);
    run(c.kind);
    EXPECT_EQ(sim.record.lines(), (Lines{std::string("dock ") + c.notification, c.fallback}));
  }
  // Looked up anew every time.
  EXPECT_EQ(sim.functions.lookups(FunctionLookup::kDockNotificationCall), 6);
}

TEST_F(ActionRunnerTest, LaunchpadOpensTheAppLibraryWhenThereIsOne) {
  run(ActionKind::launchpad);  // neither the library nor the Dock call
  EXPECT_TRUE(sim.record.lines().empty());

  sim.functions.provide(FunctionLookup::kDockNotificationCall);
  run(ActionKind::launchpad);
  EXPECT_EQ(sim.record.lines(), (Lines{"dock com.apple.launchpad.toggle"}));

  sim.record.clear();
  // Once the library bundle exists, it is opened even though the Dock call is still provided.
  sim.files().createFolder(at("/System/Applications/Apps.app"));
  run(ActionKind::launchpad);
  EXPECT_EQ(sim.record.lines(),
            (Lines{"run /usr/bin/open " + at("/System/Applications/Apps.app")}));
}

TEST_F(ActionRunnerTest, MediaKeysPostAPressAndARelease) {
  // Each media kind posts a press then a release. The cases pin the exact event values per kind,
  // compared as given.
  run(ActionKind::playPause);
  EXPECT_EQ(sim.keyboard.mediaEvents(),
            (std::vector<SimMediaKeyEvent>{{0x100A00, 0xA00}, {0x100B00, 0xB00}}));
  EXPECT_EQ(sim.record.lines(), (Lines{"media 16"}));

  struct Case {
    ActionKind kind;
    std::int64_t press;
    std::int64_t release;
  };
  for (const Case& c : {Case{ActionKind::nextTrack, 0x110A00, 0x110B00},
                        Case{ActionKind::previousTrack, 0x120A00, 0x120B00},
                        Case{ActionKind::volumeUp, 0x000A00, 0x000B00},
                        Case{ActionKind::volumeDown, 0x010A00, 0x010B00}}) {
    sim.keyboard.clear();
    run(c.kind);
    EXPECT_EQ(sim.keyboard.mediaEvents(),
              (std::vector<SimMediaKeyEvent>{{c.press, 0xA00}, {c.release, 0xB00}}))
        << rawValue(c.kind);
  }
}

TEST_F(ActionRunnerTest, WebsitesAreTrimmedAndGetHttpsWithoutAScheme) {
  struct Case {
    const char* value;
    std::optional<std::string> opened;
  };
  for (const Case& c : {
           Case{"  example.com \t", "https://example.com"},
           Case{"naver.com/search?q=%ED%95%9C", "https://naver.com/search?q=%ED%95%9C"},
           Case{" ftp://files.example.com ", "ftp://files.example.com"},
           Case{"example.com/?next=http://other.org", "example.com/?next=http://other.org"},
           Case{"   ", std::nullopt},
           Case{"", std::nullopt},
           Case{"two words.com", std::nullopt},
           Case{"example.com\n", std::nullopt},  // line breaks are not trimmed
           Case{"example.com/100%", std::nullopt},
           Case{"example.com/<script>", std::nullopt},
       }) {
    sim.record.clear();
    run(ActionKind::openWebsite, c.value);
    EXPECT_EQ(sim.record.lines(), c.opened ? Lines{"open " + *c.opened} : Lines{}) << c.value;
  }
}

TEST_F(ActionRunnerTest, FilesOpenWithTheirPathUnchanged) {
  // An empty path opens nothing. Any other path is passed on untrimmed, which is where the double
  // space after `open` comes from.
  run(ActionKind::openFile, "");
  run(ActionKind::openFile, " /Users/kim/my notes.txt");
  EXPECT_EQ(sim.record.lines(), (Lines{"open  /Users/kim/my notes.txt"}));
}

// With a sheet on the focused window of the front application, close-tab presses the sheet's
// default button and posts no combination.
TEST_F(ActionRunnerTest, CloseTabAnswersASheetInstead) {
  AXElement window = notesWindow();
  sim.workspace.setFrontmost(kPid);
  sim.accessibility.set(sim.accessibility.application(kPid), ax::kFocusedWindow, window);
  AXElement sheet = sim.accessibility.addElement(window, "AXSheet", "sheet");
  AXElement ok = sim.accessibility.addElement(sheet, "AXButton", "OK");
  sim.accessibility.set(sheet, ax::kDefaultButton, ok);
  run(ActionKind::closeTab);
  EXPECT_EQ(sim.record.lines(), (Lines{"perform OK AXPress"}));
}

TEST_F(ActionRunnerTest, WindowKindsReachTheWindowUnderThePointer) {
  AXElement window = notesWindow();
  run(ActionKind::fullScreen);
  run(ActionKind::zoom);
  run(ActionKind::hide);
  EXPECT_EQ(sim.record.lines(),
            (Lines{"set notes AXFullScreen true", "perform zoom AXPress", "hide Notes"}));

  // Right half of the 1440×875 area: width 720, x = 1440−720 = 720. The pointer at (750,300) stays
  // inside, so the next commands reach the same window.
  run(ActionKind::maximizeRight);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{720, 25}, {720, 875}}));
  run(ActionKind::maximize);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{0, 25}, {1440, 875}}));
  // The saved frame is the one from before the first maximize, because the second maximize did not
  // replace it.
  run(ActionKind::unmaximize);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{600, 100}, {600, 400}}));
  run(ActionKind::maximizeLeft);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{0, 25}, {720, 875}}));

  // Toolkit (300,600) is (300,300), inside the left-half window spanning x 0–720.
  sim.screens.setPointer({300, 600});
  sim.record.clear();
  run(ActionKind::minimize);
  EXPECT_EQ(sim.record.lines(), (Lines{"set notes AXMinimized true"}));
}

TEST_F(ActionRunnerTest, ApplicationsOpenByNameOrFallBackToTheOpenCommand) {
  sim.files().createFolder(at("/System/Applications/Mail.app"));
  sim.workspace.addBundle(at("/System/Applications/Mail.app"), "com.apple.mail");
  // A name found in the search folders is launched directly. An unknown name goes to `open -a`,
  // and a path that does not exist to `open` as given. A blank value does nothing.
  run(ActionKind::openApp, "Mail");
  run(ActionKind::openApp, "Nothing Like It");
  run(ActionKind::openApp, "/No/Such/Place.app");
  run(ActionKind::openApp, "  ");
  EXPECT_EQ(sim.record.lines(), (Lines{"launch " + at("/System/Applications/Mail.app"),
                                       "run /usr/bin/open -a Nothing Like It",
                                       "run /usr/bin/open /No/Such/Place.app"}));
}

TEST_F(ActionRunnerTest, BrowserAndFileManagerOpenOnTheCurrentSpace) {
  run(ActionKind::browser);  // no default browser
  EXPECT_TRUE(sim.record.lines().empty());

  sim.workspace.setDefaultApplicationForAddresses("/Applications/Safari.app");
  sim.workspace.addBundle("/Applications/Safari.app", "com.apple.Safari");
  run(ActionKind::browser);
  EXPECT_TRUE(sim.workspace.lastAddressAsked().starts_with("https://"));

  std::string finderPath = at("/System/Library/CoreServices/Finder.app");
  sim.workspace.addApplication(300, "com.apple.finder", "Finder", finderPath);
  // A Finder window in the window list makes the file manager count as present here, and the
  // command launches its bundle.
  sim.windowList.add(300, {{0, 0}, {800, 500}});
  run(ActionKind::finder);
  EXPECT_EQ(sim.record.lines(), (Lines{"launch /Applications/Safari.app", "launch " + finderPath}));
}

TEST_F(ActionRunnerTest, NothingHangsOnAnEmptyDesktopWhateverTheValue) {
  // With no screens at all, every kind is run with each odd value. After 10 simulated seconds,
  // nothing may remain scheduled.
  sim.screens.setScreens({});
  for (const char* value : {"", "  ", "\x01\x7f::", "/does/not/exist", "cmd+", "Ghost"}) {
    for (ActionKind kind : allActionKinds()) run(kind, value);
  }
  sim.time.advance(10);
  EXPECT_EQ(sim.time.pendingCount(), 0u);
}

}  // namespace
}  // namespace vt
