/*
 * Tests `AppLauncher` on a simulated platform. It covers where application bundles are searched
 * for, how the open command is run, how the window list is read, and the timed follow-ups of
 * opening an application on the current space and of quitting the front one. The launcher
 * schedules its follow-ups on `sim.time`. Each test advances or drains that clock, then checks the
 * recorded lines and, where it matters, that nothing is left scheduled.
 */
#include "actions/app_launcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/desktop_services.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

class AppLauncherTest : public ::testing::Test {
 protected:
  // Makes an application bundle (a folder) at an absolute path of the simulated file system.
  std::string install(const std::string& path) {
    // Paths are prefixed with the simulation root, so the same absolute names can be reused in
    // every test.
    sim.files().createFolder(sim.root() + path);
    return sim.root() + path;
  }
  std::string at(const std::string& path) const { return sim.root() + path; }

  SimPlatform sim;
  AppLauncher launcher{launcherServices(sim),
                       AppLauncher::Locations::standard("/Users/kim").under(sim.root())};
};

TEST(AppLauncherLocations, FiveFoldersInTheirOrder) {
  auto locations = AppLauncher::Locations::standard("/Users/kim");
  EXPECT_EQ(locations.searchFolders,
            (Lines{"/Applications", "/System/Applications", "/Applications/Utilities",
                   "/Users/kim/Applications", "/System/Applications/Utilities"}));
  EXPECT_EQ(locations.fileManager, "/System/Library/CoreServices/Finder.app");
  EXPECT_EQ(locations.appLibrary, "/System/Applications/Apps.app");
}

TEST_F(AppLauncherTest, AppURLSearchesTheFoldersInOrder) {
  install("/System/Applications/Mail.app");
  install("/System/Applications/Utilities/Terminal.app");
  install("/Applications/Terminal.app");
  install("/Users/kim/Applications/Tool.app");
  install("/Applications/mail.APP");  // not an ".app" name: the suffix test counts letter case
  install("/Applications/mail.APP.app");
  struct Case {
    const char* value;
    std::optional<std::string> found;
  };
  for (const Case& c : {
           // Names are trimmed, and `.app` is added unless the name already ends in it. The
           // folders are tried in their fixed order, so `/Applications/Terminal.app` wins over the
           // Utilities copy. An absolute path comes back as given, trimmed, without an existence
           // check. Blank or unknown names give nothing.
           Case{"Mail", at("/System/Applications/Mail.app")},
           Case{"Mail.app", at("/System/Applications/Mail.app")},
           Case{" \tMail ", at("/System/Applications/Mail.app")},
           Case{"Terminal", at("/Applications/Terminal.app")},
           Case{"Tool", at("/Users/kim/Applications/Tool.app")},
           Case{"mail.APP", at("/Applications/mail.APP.app")},
           Case{"Safari", std::nullopt},
           Case{"", std::nullopt},
           Case{"  \t ", std::nullopt},
           Case{"/Some/Where/Tool.app", "/Some/Where/Tool.app"},
           Case{"  /Some/Where/Tool.app", "/Some/Where/Tool.app"},
       }) {
    EXPECT_EQ(launcher.appURL(c.value), c.found) << c.value;
  }
}

TEST_F(AppLauncherTest, OpenAppRunsTheOpenCommandWithANameOrAPath) {
  // Whitespace is trimmed. A value starting with `/` is passed as a path, anything else after `-a`
  // as a name. A blank value runs nothing.
  launcher.openApp(" Messages\t");
  launcher.openApp("/Applications/Notes.app ");
  launcher.openApp(" \t ");
  launcher.openApp("-n");  // a name, never an option of the command
  EXPECT_EQ(sim.record.lines(),
            (Lines{"run /usr/bin/open -a Messages", "run /usr/bin/open /Applications/Notes.app",
                   "run /usr/bin/open -a -n"}));
  // A launch that fails records no line, so the count stays at 3.
  sim.processes.failLaunchOf("/usr/bin/open");
  launcher.openApp("Messages");
  EXPECT_EQ(sim.record.lines().size(), 3u);
}

TEST_F(AppLauncherTest, HasWindowHereCountsOnlyNormalWindowsOfTheGivenProcesses) {
  // Only the pid-8 entry is a normal window. The others have layer 25, a pid given as text, no
  // layer, a pid of 7+2^32 that must not be read as 7, a fractional layer, or are not dictionaries
  // at all. So {7} is false, {7,8} true, and an empty set false.
  auto entry = [](int pid, int layer) {
    return SimWindowList::entry(pid, {{0, 0}, {50, 50}}, layer);
  };
  WindowInfo pidAsText = entry(7, 0);
  pidAsText[windowinfo::kOwnerPID] = "7";
  WindowInfo layerMissing = entry(7, 0);
  layerMissing.erase(windowinfo::kLayer);
  WindowInfo pidTooLarge = entry(7, 0);
  pidTooLarge[windowinfo::kOwnerPID] = 4294967303LL;  // 7 + 2^32
  WindowInfo fractionalLayer = entry(7, 0);
  fractionalLayer[windowinfo::kLayer] = 0.5;
  sim.windowList.setWindows({entry(7, 25), pidAsText, layerMissing, pidTooLarge, fractionalLayer,
                             WindowInfo("not a dictionary"), entry(8, 0)});
  EXPECT_FALSE(launcher.hasWindowHere({7}));
  EXPECT_TRUE(launcher.hasWindowHere({7, 8}));
  EXPECT_FALSE(launcher.hasWindowHere({}));
}

TEST(AppLauncherTables, NewWindowKeysAndBrowsers) {
  // Mail takes a different new-window combination from the ordinary `cmd+n`.
  EXPECT_EQ(AppLauncher::newWindowKey("com.apple.mail"), "opt+cmd+n");
  EXPECT_EQ(AppLauncher::newWindowKey("com.apple.TextEdit"), "cmd+n");
  EXPECT_EQ(Launching::chromium().size(), 8u);
  EXPECT_TRUE(Launching::bundleTakesNewWindowFlag("com.naver.Whale"));
  EXPECT_TRUE(Launching::bundleTakesNewWindowFlag("org.mozilla.firefox"));
  EXPECT_FALSE(Launching::bundleTakesNewWindowFlag("com.apple.Safari"));
  EXPECT_FALSE(Launching::bundleTakesNewWindowFlag("com.google.chrome"));
}

// --- opening on the current space ---

class OpenHereTest : public AppLauncherTest {
 protected:
  std::shared_ptr<SimRunningApplication> running(int pid, const std::string& id,
                                                 const std::string& name, const std::string& path) {
    return sim.workspace.addApplication(pid, id, name, path);
  }
  // Runs the follow-ups to their end.
  void settle() { sim.time.advance(5); }
};

TEST_F(OpenHereTest, AnUnreadableBundleIsHandedToTheOpenCommand) {
  // No bundle is registered for this path, so it cannot be read and the open command gets it
  // unchanged.
  launcher.openHere("/Some/Where/Tool.app");
  EXPECT_EQ(sim.record.lines(), (Lines{"run /usr/bin/open /Some/Where/Tool.app"}));
}

// Three situations give a plain launch: not running, running with a window in the list, and
// running but terminated. With nothing more to follow up, `settle` adds no lines.
TEST_F(OpenHereTest, AnApplicationNotRunningOrWithAWindowHereIsOpenedWithActivation) {
  sim.workspace.addBundle("/Applications/Notes.app", "com.apple.Notes");
  launcher.openHere("/Applications/Notes.app");
  auto notes = running(600, "com.apple.Notes", "Notes", "/Applications/Notes.app");
  sim.windowList.add(600, {{0, 0}, {500, 500}});
  launcher.openHere("/Applications/Notes.app");
  notes->terminate();  // a terminated application is as good as none
  launcher.openHere("/Applications/Notes.app");
  settle();
  EXPECT_EQ(sim.record.lines(),
            (Lines{"launch /Applications/Notes.app", "launch /Applications/Notes.app",
                   "launch /Applications/Notes.app"}));
}

TEST_F(OpenHereTest, MailWithoutAWindowHereGetsOptionCommandN) {
  auto mail = running(600, "com.apple.mail", "Mail", "/System/Applications/Mail.app");
  // A running Mail with no window here is activated at once. After settling, it gets `opt+cmd+n`,
  // and once the window appears (0.2 s later) it is activated again, with nothing left pending.
  launcher.openHere("/System/Applications/Mail.app");
  EXPECT_EQ(sim.record.lines(), (Lines{"activate Mail"}));
  // The window shows a little after the key.
  sim.time.schedule(0.2, [&] { sim.windowList.add(600, {{0, 0}, {800, 600}}); });
  settle();
  EXPECT_EQ(sim.record.lines(), (Lines{"activate Mail", "key opt+cmd+n", "activate Mail"}));
  EXPECT_EQ(sim.time.pendingCount(), 0u);
  (void)mail;
}

TEST_F(OpenHereTest, TheKeyGoesToTheProcessWhenTheApplicationDoesNotComeForward) {
  auto notes = running(600, "com.apple.Notes", "Notes", "/Applications/Notes.app");
  // The application never comes forward, so each key is posted to its process id, which records
  // `key-pid` lines.
  notes->setIgnoresActivation(true);
  double start = sim.time.now();
  std::vector<double> keyTimes;
  sim.record.setListener([&](const std::string& line) {
    if (line.starts_with("key")) keyTimes.push_back(sim.time.now() - start);
  });
  launcher.openHere("/Applications/Notes.app");
  settle();
  ASSERT_EQ(keyTimes.size(), 2u);
  // 25 checks 0.02 s apart, then 0.03 s; the second key after 20 more checks 0.03 s apart.
  EXPECT_NEAR(keyTimes[0], 25 * 0.02 + 0.03, 1e-5);
  EXPECT_NEAR(keyTimes[1], keyTimes[0] + 0.008 + 20 * 0.03, 1e-5);
  EXPECT_EQ(sim.record.of("key-pid"), (Lines{"600 cmd+n", "600 cmd+n"}));
}

TEST_F(OpenHereTest, ABrowserThatShowsNoWindowIsStartedAgainWithNewWindow) {
  // A fresh platform per browser, with no root prefix. No window ever shows, so after activation
  // and `cmd+n` the bundle is started again with `-na` and `--new-window`.
  for (const char* id : {"com.google.Chrome", "org.mozilla.firefox"}) {
    SimPlatform desktop;
    AppLauncher browsers{launcherServices(desktop), AppLauncher::Locations::standard("/Users/kim")};
    desktop.workspace.addApplication(700, id, "Browser", "/Applications/Browser.app");
    browsers.openHere("/Applications/Browser.app");
    desktop.time.advance(5);
    EXPECT_EQ(desktop.record.lines(),
              (Lines{"activate Browser", "key cmd+n",
                     "run /usr/bin/open -na /Applications/Browser.app --args --new-window"}))
        << id;
    EXPECT_EQ(desktop.time.pendingCount(), 0u);
  }
}

TEST_F(OpenHereTest, AnotherApplicationGetsTheKeyASecondTimeThenIsActivated) {
  running(600, "com.apple.TextEdit", "TextEdit", "/System/Applications/TextEdit.app");
  running(601, "com.apple.TextEdit", "TextEdit", "/System/Applications/TextEdit.app");
  // Two running instances with the same identifier and no window. The first key goes out normally,
  // the second goes to pid 600, then the application is activated again.
  launcher.openHere("/System/Applications/TextEdit.app");
  settle();
  EXPECT_EQ(sim.record.lines(),
            (Lines{"activate TextEdit", "key cmd+n", "key-pid 600 cmd+n", "activate TextEdit"}));
  EXPECT_EQ(sim.time.pendingCount(), 0u);

  // A window of the second instance also counts.
  sim.record.clear();
  // A window owned by the second instance is enough for a plain launch.
  sim.windowList.add(601, {{0, 0}, {400, 300}});
  launcher.openHere("/System/Applications/TextEdit.app");
  EXPECT_EQ(sim.record.lines(), (Lines{"launch /System/Applications/TextEdit.app"}));
}

TEST_F(OpenHereTest, WaitForWindowChecksAtOnceThenEveryThirtyMilliseconds) {
  int told = 0;
  sim.windowList.add(5, {{0, 0}, {400, 300}});
  // Pid 5 already has a window, so the callback runs synchronously with true, adding 1.
  launcher.waitForWindow({5}, 3, [&](bool found) { told += found ? 1 : 100; });
  EXPECT_EQ(told, 1);
  // Pid 6 never gets one. Reads are counted only from after this call, so the immediate check is
  // excluded. No answer has come by 0.08 s; by 0.10 s false has been reported once (adding 100)
  // after three more reads.
  launcher.waitForWindow({6}, 3, [&](bool found) { told += found ? 1 : 100; });
  int reads = sim.windowList.reads();
  sim.time.advance(0.08);
  EXPECT_EQ(told, 1);
  sim.time.advance(0.02);
  EXPECT_EQ(told, 101);
  EXPECT_EQ(sim.windowList.reads() - reads, 3);
}

// --- quitting the front application ---

class QuitFrontTest : public AppLauncherTest {
 protected:
  QuitFrontTest() {
    // Finder 300, Preview 400 in front, Notes 500 and Palette 600. The expected follow-ups
    // activate Notes, so this program's window, the palette's 80-wide window and the layer-3
    // window are all passed over, while Notes' 81×81 window counts.
    finder = sim.workspace.addApplication(300, "com.apple.finder", "Finder");
    front = sim.workspace.addApplication(400, "com.apple.Preview", "Preview");
    behind = sim.workspace.addApplication(500, "com.apple.Notes", "Notes");
    palette = sim.workspace.addApplication(600, "com.example.Palette", "Palette");
    sim.workspace.setFrontmost(400);
    // Front to back: the front application's window, this program's own window, a small
    // palette, a window of another layer, then the window the user was looking at.
    sim.windowList.add(400, {{0, 0}, {900, 700}});
    sim.windowList.add(sim.processes.currentPid(), {{0, 0}, {600, 400}});
    sim.windowList.add(600, {{0, 0}, {80, 500}});
    sim.windowList.add(600, {{0, 0}, {500, 500}}, 3);
    sim.windowList.add(500, {{0, 0}, {81, 81}});
  }
  std::shared_ptr<SimRunningApplication> finder, front, behind, palette;
};

// When the front application and the one behind it quit, and what follows the quit.
struct QuitTimes {
  const char* name;
  double frontQuits;                  // seconds after the quit key
  std::optional<double> behindQuits;  // none: it stays
  Lines record;
};

class QuitFrontFollowUp : public QuitFrontTest, public testing::WithParamInterface<QuitTimes> {};

TEST_P(QuitFrontFollowUp, WaitsAtMostTwoSecondsForTheFrontApplicationToGo) {
  const QuitTimes& c = GetParam();
  front->terminateAt(sim.time.now() + c.frontQuits);
  if (c.behindQuits) behind->terminateAt(sim.time.now() + *c.behindQuits);
  launcher.quitFront();
  sim.time.advance(10);
  EXPECT_EQ(sim.record.lines(), c.record);
  EXPECT_EQ(sim.time.pendingCount(), 0u);
}

// Front quits at 0.3 s: Notes, the window behind it, is activated. Notes quitting at 0.1 s leaves
// the file manager as the one activated. Front still running at 2.5 s: the two-second wait ends
// with no activation.
const QuitTimes kQuitTimes[] = {
    {"TheApplicationBehindOnceTheFrontOneHasGone",
     0.3,
     std::nullopt,
     {"key cmd+q", "activate Notes"}},
    {"TheFileManagerWhenTheOneBehindQuitMeanwhile", 0.3, 0.1, {"key cmd+q", "activate Finder"}},
    {"NothingMoreWhenTheFrontOneStaysPastTwoSeconds", 2.5, std::nullopt, {"key cmd+q"}},
};

INSTANTIATE_TEST_SUITE_P(Times, QuitFrontFollowUp, testing::ValuesIn(kQuitTimes),
                         [](const testing::TestParamInfo<QuitTimes>& row) {
                           // Each row's name becomes the test's name.
                           return std::string(row.param.name);
                         });

TEST_F(QuitFrontTest, OnlyCommandQWhenThereIsNoFollowUp) {
  struct Case {
    int frontPid;
    std::optional<std::string> ownId;
  };
  sim.workspace.addApplication(800, std::nullopt, "Helper");
  // No front application (pid 0), the file manager in front, a front application sharing this
  // program's bundle identifier, and a helper without one. Each must record only the quit key.
  for (const Case& c : {Case{0, "com.velkin.VelkinTouch"}, Case{300, "com.velkin.VelkinTouch"},
                        Case{400, "com.apple.Preview"}, Case{800, std::nullopt}}) {
    sim.record.clear();
    sim.workspace.setFrontmost(c.frontPid);
    sim.workspace.setOwnBundleIdentifier(c.ownId);
    // Should a follow-up wrongly start, Preview's quitting would let it activate Notes.
    front->terminateAt(sim.time.now() + 0.1);
    launcher.quitFront();
    sim.time.runUntilIdle();
    EXPECT_EQ(sim.record.lines(), (Lines{"key cmd+q"})) << c.frontPid;
  }
}

TEST_F(QuitFrontTest, NoApplicationToActivateWithoutWindowBehindOrFileManager) {
  // Only the front window is listed and the file manager has terminated, so after the quit there
  // is nothing left to activate.
  sim.windowList.setWindows({SimWindowList::entry(400, {{0, 0}, {900, 700}})});
  finder->terminate();
  front->terminateAt(sim.time.now() + 0.3);
  launcher.quitFront();
  sim.time.runUntilIdle();
  EXPECT_EQ(sim.record.lines(), (Lines{"key cmd+q"}));
}

}  // namespace
}  // namespace vt
