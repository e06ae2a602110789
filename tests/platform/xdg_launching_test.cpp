/*
 * Runs openApp, browser, finder and quit actions through ActionRunner and AppLauncher, with
 * XdgLaunching choosing the entries. Every Exec points at the tree's recorder script, so
 * `tree.launches()` holds one bracketed line per start, in order. FinishingProcesses makes each
 * launch wait for the script to exit, so that file is complete when a test reads it. Names that
 * cannot be started go to `missing` through the callback XdgLaunching receives. The last test
 * checks takesNewWindowFlag alone.
 */
#include "platform/linux/xdg_launching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/action_runner.h"
#include "actions/app_launcher.h"
#include "actions/char_action.h"
#include "actions/key_profile.h"
#include "platform/sim/sim_platform.h"
#include "xdg_test_desktop.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

// The launcher and the runner on the Linux form: desktop entries in a temporary XDG tree whose
// Exec is a script that writes down its arguments, started as real processes; keys, windows and
// time from the simulated desktop.
class XdgLaunchingTest : public ::testing::Test {
 protected:
  // `record` is set before any Exec uses it. `applications` was built earlier, over folders that
  // are still empty; it finds these entries because lookups read the folders when asked.
  XdgLaunchingTest() {
    record = tree.recorder();
    tree.write("usr/share/applications/google-chrome.desktop",
               desktopEntry("Google Chrome", record + " chrome %U", "Name[ko]=크롬\n"));
    tree.write("usr/share/applications/org.gnome.Nautilus.desktop",
               desktopEntry("Files", record + " files %U", "MimeType=inode/directory;\n"));
    // Expected arguments: the quoted program path, then "two words" as one argument. %% gives a
    // literal "100%", %F gives nothing with no files, and %i gives two arguments, --icon and the
    // Icon value.
    tree.write(
        "usr/share/applications/notes.desktop",
        desktopEntry("Notes", "\"" + record + "\" \"two words\" 100%% %F %i", "Icon=notes-icon\n"));
    // The unquoted ';' makes the Exec unreadable, so the entry is refused. If the line went
    // through a shell instead, it would also create `pwned`.
    tree.write("usr/share/applications/evil.desktop",
               desktopEntry("Evil", record + " ok; touch " + tree.at("pwned")));
    // The browser action follows this default.
    tree.write("home/.config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/https=google-chrome.desktop\n");
  }

  void run(ActionKind kind, const std::string& value = "") {
    runner.run(CharAction("A", kind, value));
  }
  std::string entry(const std::string& id) const { return tree.at("usr/share/applications/" + id); }

  XdgTree tree;
  std::string record;
  XdgApplications applications{tree.folders()};
  FinishingProcesses processes;
  FakeRunningApplications running;
  // The workspace asks `running` for running applications, so tests add them with `running.add`.
  LinuxWorkspace workspace{applications, processes, running};
  Lines missing;
  XdgLaunching launching{applications, processes,
                         [this](const std::string& what) { missing.push_back(what); }};
  SimPlatform sim;
  AppLauncher launcher{{sim.files(), processes, workspace, sim.windowList, sim.keyboard, sim.time,
                        sim.time, sim.background},
                       launching,
                       KeyProfile::linuxDesktop()};
  SavedFrames saved;
  ActionRunner runner{{sim.keyboard,
                       sim.time,
                       sim.files(),
                       workspace,
                       sim.functions,
                       {sim.accessibility, sim.screens, workspace, sim.keyboard, sim.time, saved},
                       launcher},
                      KeyProfile::linuxDesktop()};
};

TEST_F(XdgLaunchingTest, ApplicationsStartFromTheirEntryByIdNameOrPath) {
  run(ActionKind::openApp, "google-chrome");
  // Surrounding blanks are trimmed before the localized name is matched.
  run(ActionKind::openApp, " 크롬\t");
  run(ActionKind::openApp, "Notes");
  run(ActionKind::openApp, entry("notes.desktop"));
  // The recorder, run with no arguments, prints only a newline, hence the last empty line of the
  // expected text.
  run(ActionKind::openApp, record);  // a program path starts with no arguments
  EXPECT_EQ(tree.launches(),
            "[chrome]\n[chrome]\n"
            "[two words][100%][--icon][notes-icon]\n[two words][100%][--icon][notes-icon]\n\n");
  // appURL answers with the entry's path, here found by its Name.
  EXPECT_EQ(launcher.appURL("Files"), entry("org.gnome.Nautilus.desktop"));
  EXPECT_EQ(launcher.appURL("Nothing Like It"), std::nullopt);
}

TEST_F(XdgLaunchingTest, AnEntryThatDoesNotReadStartsNothing) {
  run(ActionKind::openApp, "Evil");
  run(ActionKind::openApp, entry("evil.desktop"));
  launcher.openApp("evil");
  // launches.txt never appears, so no route ran the recorder at all.
  EXPECT_FALSE(tree.files.exists(tree.at("launches.txt")));
  EXPECT_FALSE(tree.files.exists(tree.at("pwned")));
}

TEST_F(XdgLaunchingTest, BrowserAndFileManagerAreTheUsersDefaults) {
  run(ActionKind::browser);
  // No default exists for folders, so the finder action takes the entry that lists
  // inode/directory.
  run(ActionKind::finder);
  EXPECT_EQ(tree.launches(), "[chrome]\n[files]\n");
  EXPECT_EQ(launching.fileManagerIdentifier(), "org.gnome.Nautilus.desktop");
  EXPECT_EQ(launching.appLibrary(), std::nullopt);
}

TEST_F(XdgLaunchingTest, TypesAndAlternativesNameTheDesktopsApplicationsAndMissingOnesAreReported) {
  run(ActionKind::openApp, "x-scheme-handler/https");         // the user's default
  run(ActionKind::openApp, "inode/directory");                // an entry that lists the type
  run(ActionKind::openApp, "org.kde.kcalc.desktop; ;Notes");  // the first one installed
  EXPECT_EQ(tree.launches(), "[chrome]\n[files]\n[two words][100%][--icon][notes-icon]\n");
  EXPECT_TRUE(missing.empty());

  // Each of these is reported exactly as it was given, not split into its alternatives.
  run(ActionKind::openApp, "text/plain");
  run(ActionKind::openApp, "org.kde.kcalc.desktop;galculator.desktop");
  run(ActionKind::openApp, "no-such-program-anywhere");
  run(ActionKind::openApp, "/no/such/program");
  EXPECT_EQ(missing, (Lines{"text/plain", "org.kde.kcalc.desktop;galculator.desktop",
                            "no-such-program-anywhere", "/no/such/program"}));

  // With neither a web handler nor a folder handler left, the two roles are reported by name.
  missing.clear();
  // These removals take away the only handler for each role.
  tree.write("home/.config/mimeapps.list",
             "[Removed Associations]\nx-scheme-handler/https=google-chrome.desktop\n"
             "inode/directory=org.gnome.Nautilus.desktop\n");
  run(ActionKind::browser);
  run(ActionKind::finder);
  EXPECT_EQ(missing, (Lines{"웹 브라우저", "파일 관리자"}));
}

TEST_F(XdgLaunchingTest, ARunningBrowserWithoutAWindowHereIsStartedAgainWithNewWindow) {
  running.add("google-chrome.desktop", 700);
  run(ActionKind::browser);
  sim.time.advance(5);
  EXPECT_EQ(running.activated, (Lines{"google-chrome.desktop"}));
  // Activating the running browser sends ctrl+n first.
  EXPECT_EQ(sim.record.of("key"), (Lines{"ctrl+n"}));
  // After five simulated seconds the browser is also started with --new-window, and no timer is
  // left pending.
  EXPECT_EQ(tree.launches(), "[chrome][--new-window]\n");
  EXPECT_EQ(sim.time.pendingCount(), 0u);
}

TEST_F(XdgLaunchingTest, QuittingTheFileManagerHasNoFollowUp) {
  running.add("org.gnome.Nautilus.desktop", 800);
  running.front = 800;
  run(ActionKind::quit);
  sim.time.advance(5);
  // Only ctrl+q is sent: nothing is activated or started, even after the advance.
  EXPECT_EQ(sim.record.lines(), (Lines{"key ctrl+q"}));
  EXPECT_TRUE(running.activated.empty());
}

TEST(XdgLaunchingBrowsers, PackageIdsAndFlatpakIdsTakeTheNewWindowFlag) {
  XdgTree tree;
  XdgApplications applications{tree.folders()};
  FinishingProcesses processes;
  // Built without the callback for missing names, which this test does not need.
  XdgLaunching launching{applications, processes};
  for (const char* id : {"google-chrome.desktop", "firefox-esr.desktop", "naver-whale.desktop",
                         "com.google.Chrome.desktop", "org.mozilla.firefox.desktop"})
    EXPECT_TRUE(launching.takesNewWindowFlag(id)) << id;
  // An id without the .desktop suffix, the empty id and a browser id not on the accepted list do
  // not take the flag.
  for (const char* id : {"org.gnome.Epiphany.desktop", "com.google.Chrome", "firefox", ""})
    EXPECT_FALSE(launching.takesNewWindowFlag(id)) << id;
}

}  // namespace
}  // namespace vt
