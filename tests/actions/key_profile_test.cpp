/*
 * Checks the three keyboard profiles (macOS, the generic Linux desktop and KDE Plasma). Every
 * stored combination must parse, and Linux must bind every kind macOS binds. It pins each
 * desktop's first-run CharAction defaults, how a list of desktop names picks a profile, and how
 * each profile displays a stored combination. The fixture tests at the end build an AppLauncher
 * and an ActionRunner over one SimPlatform with the Linux profile. They read back the key lines
 * those objects record.
 */
#include "actions/key_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "actions/action_kind.h"
#include "actions/char_action.h"
#include "actions/config.h"
#include "actions/shortcut.h"
#include "support/desktop_services.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

TEST(KeyProfiles, EveryCombinationReadsAndBothDesktopsCoverTheSameKinds) {
  for (const KeyProfile* profile :
       {&KeyProfile::macOS(), &KeyProfile::linuxDesktop(), &KeyProfile::kdePlasma()}) {
    // A text that fails to parse could never be posted, so the failure message names the profile,
    // the kind's raw value and the text.
    for (const auto& [kind, text] : profile->combinations)
      EXPECT_TRUE(Shortcut::parse(text)) << profile->name << " " << rawValue(kind) << " " << text;
    // The default new-window combination and each per-identifier exception must parse as well,
    // because the launcher posts them.
    EXPECT_TRUE(Shortcut::parse(profile->newWindow)) << profile->name;
    for (const auto& [id, text] : profile->newWindowExceptions)
      EXPECT_TRUE(Shortcut::parse(text)) << profile->name << " " << id;
  }
  // Linux has a key for everything macOS has one for (and for the application library, which
  // macOS opens as a program).
  for (const auto& [kind, text] : KeyProfile::macOS().combinations)
    EXPECT_TRUE(KeyProfile::linuxDesktop().combination(kind)) << rawValue(kind);
  // Coverage runs only one way: macOS has no launchpad combination, so combination() yields
  // nothing there.
  EXPECT_FALSE(KeyProfile::macOS().combination(ActionKind::launchpad));
  // The password manager defaults are the kinds' own on macOS.
  for (ActionKind kind : {ActionKind::onePasswordFill, ActionKind::onePasswordQuick})
    EXPECT_EQ(KeyProfile::macOS().combination(kind), std::string(*defaultKey(kind)));
}

TEST(KeyProfiles, FirstRunBindingsOfEachDesktop) {
  using Binding = std::tuple<std::string, ActionKind, std::string>;
  // Flattens a profile's defaults into (letter, kind, value) tuples so a whole list can be
  // compared with one EXPECT_EQ. Any default that is not enabled fails on its own.
  auto bindings = [](const KeyProfile& profile) {
    std::vector<Binding> list;
    for (const CharAction& action : profile.defaults) {
      EXPECT_TRUE(action.enabled) << profile.name << " " << action.letter;
      list.emplace_back(action.letter, action.kind, action.value);
    }
    return list;
  };
  // The value is a single semicolon-separated string of desktop entry names, stored whole as the
  // openApp value.
  const std::string settings =
      "org.gnome.Settings.desktop;gnome-control-center.desktop;systemsettings.desktop;"
      "org.kde.systemsettings.desktop;xfce-settings-manager.desktop";
  const std::string calculator =
      "org.gnome.Calculator.desktop;gnome-calculator.desktop;org.kde.kcalc.desktop;"
      "galculator.desktop";
  // The comparison is element by element, so the order here must match the order of the profile's
  // defaults: letters first, then the arrows, then the slash-prefixed arrows.
  const std::vector<Binding> linuxBindings{
      {"A", ActionKind::captureClipboard, ""},
      {"B", ActionKind::browser, ""},
      {"C", ActionKind::openApp, calculator},
      {"E", ActionKind::browser, ""},
      {"F", ActionKind::finder, ""},
      {"J", ActionKind::refresh, ""},
      {"L", ActionKind::quit, ""},
      {"M", ActionKind::openApp, "x-scheme-handler/mailto"},
      {"O", ActionKind::openApp, "text/plain"},
      {"S", ActionKind::openApp, settings},
      {"T", ActionKind::newTab, ""},
      {"V", ActionKind::captureFile, ""},
      {"Z", ActionKind::finder, ""},
      {"Up", ActionKind::newTab, ""},
      {"Down", ActionKind::closeTab, ""},
      {"Left", ActionKind::shortcut, "opt+left"},
      {"Right", ActionKind::shortcut, "opt+right"},
      {"/Up", ActionKind::maximize, ""},
      {"/Down", ActionKind::unmaximize, ""},
  };
  // Any added, dropped, reordered or disabled Linux default breaks this comparison.
  EXPECT_EQ(bindings(KeyProfile::linuxDesktop()), linuxBindings);
  // KDE Plasma starts with the very same bindings, identifiers included.
  EXPECT_EQ(KeyProfile::kdePlasma().defaults, KeyProfile::linuxDesktop().defaults);
  // macOS keeps its 23, with its own applications and Command-bracket for back and forward.
  const auto mac = bindings(KeyProfile::macOS());
  // ASSERT rather than EXPECT, because the indexed reads below would run past the end of a shorter
  // list.
  ASSERT_EQ(mac.size(), 23u);
  // Positions 3 and 19 depend on the order of the macOS defaults. Inserting or removing an earlier
  // binding shifts them.
  EXPECT_EQ(mac[3], (Binding{"E", ActionKind::openApp, "Google Chrome"}));
  EXPECT_EQ(mac[19], (Binding{"Left", ActionKind::shortcut, "cmd+["}));
  // The configuration's own first-run actions must be exactly the macOS profile's defaults.
  EXPECT_EQ(Config::defaults(), KeyProfile::macOS().defaults);
}

TEST(KeyProfiles, TheLinuxDesktopChoosesItsProfile) {
  // Only a list containing "kde" picks the Plasma profile. Empty lists, multi-name lists and other
  // desktops fall back to the generic Linux one. Profiles are compared by address, so each
  // accessor must return the same shared instance every time.
  const std::pair<std::vector<std::string>, const KeyProfile*> cases[] = {
      {{"gnome"}, &KeyProfile::linuxDesktop()}, {{"ubuntu", "gnome"}, &KeyProfile::linuxDesktop()},
      {{"kde"}, &KeyProfile::kdePlasma()},      {{"x-cinnamon"}, &KeyProfile::linuxDesktop()},
      {{}, &KeyProfile::linuxDesktop()},
  };
  for (const auto& [desktops, profile] : cases)
    EXPECT_EQ(&KeyProfile::forLinuxDesktops(desktops), profile) << desktops.size();
  // Only the overview and the application launcher differ on KDE Plasma.
  for (const auto& [kind, text] : KeyProfile::linuxDesktop().combinations) {
    // These two kinds are skipped here and checked separately below, since they are the only ones
    // allowed to differ.
    if (kind == ActionKind::missionControl || kind == ActionKind::launchpad) continue;
    EXPECT_EQ(KeyProfile::kdePlasma().combination(kind), text) << rawValue(kind);
  }
  // On Plasma the overview kind posts cmd+w and the launcher kind posts opt+f1.
  EXPECT_EQ(KeyProfile::kdePlasma().combination(ActionKind::missionControl), "cmd+w");
  EXPECT_EQ(KeyProfile::kdePlasma().combination(ActionKind::launchpad), "opt+f1");
}

TEST(KeyProfiles, CombinationsAreShownTheDesktopsWay) {
  // One stored text and its two displays: glyphs on macOS, and PC key names on both Linux
  // profiles.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      // stored, macOS, Linux
      {"ctrl+shift+k", "⌃⇧K", "Ctrl+Shift+K"},
      {"opt+cmd+left", "⌥⌘←", "Super+Alt+←"},
      {"ctrl+\\", "⌃\\", "Ctrl+\\"},
  };
  // For example, "opt+cmd+left" becomes ⌥⌘← on macOS but Super+Alt+← on Linux. cmd is named Super
  // and moved to the front.
  for (const auto& [stored, mac, named] : cases) {
    EXPECT_EQ(KeyProfile::macOS().shown(stored), mac);
    EXPECT_EQ(KeyProfile::linuxDesktop().shown(stored), named);
    EXPECT_EQ(KeyProfile::kdePlasma().shown(stored), named);
  }
}

// Wires a launcher and an action runner to one SimPlatform, both with the Linux profile, so every
// key they post lands in sim.record.
class LinuxKeysTest : public ::testing::Test {
 protected:
  // The letter is always "A"; only the kind and the value vary between cases.
  void run(ActionKind kind, const std::string& value = "") {
    runner.run(CharAction("A", kind, value));
  }

  SimPlatform sim;
  SavedFrames saved;
  // The standard launch locations are rebased under the simulated root rather than the real file
  // system.
  OpenCommandLaunching launching{sim.files(), sim.processes,
                                 AppLauncher::Locations::standard("/home/kim").under(sim.root())};
  // Members are built in declaration order. The launcher must stay above the runner, whose
  // services take it by reference.
  AppLauncher launcher{launcherServices(sim), launching, KeyProfile::linuxDesktop()};
  ActionRunner runner{runnerServices(sim, saved, launcher), KeyProfile::linuxDesktop()};
};

TEST_F(LinuxKeysTest, BuiltInKindsPostTheLinuxCombinations) {
  struct Case {
    ActionKind kind;
    const char* value;
    const char* line;
  };
  // No Dock call on Linux: the desktop commands post their keys.
  for (const Case& c : {
           // An empty value posts the profile's combination. A non-empty value replaces it, as the
           // second password-fill case and the recorded shortcut show.
           Case{ActionKind::newTab, "", "key ctrl+t"},
           Case{ActionKind::closeTab, "", "key ctrl+w"},
           Case{ActionKind::reopenTab, "", "key ctrl+shift+t"},
           Case{ActionKind::refresh, "", "key ctrl+r"},
           Case{ActionKind::quit, "", "key ctrl+q"},
           Case{ActionKind::showDesktop, "", "key cmd+d"},
           Case{ActionKind::missionControl, "", "key cmd+s"},
           Case{ActionKind::launchpad, "", "key cmd+a"},
           Case{ActionKind::appWindows, "", "key ctrl+f7"},
           Case{ActionKind::appSwitcher, "", "key opt+tab"},
           Case{ActionKind::captureClipboard, "", "key print"},
           Case{ActionKind::captureFile, "", "key shift+print"},
           Case{ActionKind::onePasswordFill, "", "key ctrl+\\"},
           Case{ActionKind::onePasswordFill, "cmd+p", "key cmd+p"},
           Case{ActionKind::onePasswordQuick, "", "key ctrl+shift+space"},
           Case{ActionKind::newDoc, "", "key ctrl+n"},
           Case{ActionKind::openDoc, "", "key ctrl+o"},
           Case{ActionKind::save, "", "key ctrl+s"},
           Case{ActionKind::copy, "", "key ctrl+c"},
           Case{ActionKind::paste, "", "key ctrl+v"},
           Case{ActionKind::shortcut, "cmd+t", "key cmd+t"},  // a recorded value is posted as is
       }) {
    // Clearing before each case makes every case see exactly its own single line.
    sim.record.clear();
    run(c.kind, c.value);
    // Each built-in kind must post exactly one key line and nothing else, such as a Dock call.
    EXPECT_EQ(sim.record.lines(), (Lines{c.line})) << rawValue(c.kind);
  }
}

TEST_F(LinuxKeysTest, TheLauncherAsksForNewWindowsAndQuitsWithLinuxKeys) {
  std::string editor = sim.root() + "/apps/editor.desktop";
  std::string terminal = sim.root() + "/apps/org.gnome.Terminal.desktop";
  // Two running applications with process ids 600 and 601. The editor starts frontmost.
  sim.workspace.addApplication(600, "org.gnome.gedit.desktop", "Editor", editor);
  sim.workspace.addApplication(601, "org.gnome.Terminal.desktop", "Terminal", terminal);
  sim.workspace.setFrontmost(600);
  launcher.openHere(editor);
  // Time is advanced after each open so whatever the launcher schedules has run before the next
  // open and before the record is read.
  sim.time.advance(5);
  launcher.openHere(terminal);
  sim.time.advance(5);
  // The two applications get different new-window keys: ctrl+n for the editor and ctrl+shift+n for
  // the terminal.
  EXPECT_EQ(sim.record.of("key"), (Lines{"ctrl+n", "ctrl+shift+n"}));
  // The key-pid lines show that each key was sent to its own application's process, not to the
  // frontmost one.
  EXPECT_EQ(sim.record.of("key-pid"), (Lines{"600 ctrl+n", "601 ctrl+shift+n"}));

  sim.record.clear();
  // Quitting the front application posts the profile's quit combination, ctrl+q.
  launcher.quitFront();
  EXPECT_EQ(sim.record.of("key"), (Lines{"ctrl+q"}));
}

}  // namespace
}  // namespace vt
