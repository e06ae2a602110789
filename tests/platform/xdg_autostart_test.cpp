/*
 * Checks XdgAutostart, which writes, reads and removes a login entry for a given program under a
 * given configuration folder, against a temporary XdgTree. startedProgram parses the written file
 * back with DesktopEntry and execArguments. A test therefore compares the command a session would
 * run with the original path, not with the file's text.
 */
#include "platform/linux/xdg_autostart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/desktop_entry.h"
#include "xdg_test_desktop.h"

namespace vt {
namespace {

class XdgAutostartTest : public ::testing::Test {
 protected:
  // The program the entry would start, read back by the desktop entry rules.
  std::optional<std::vector<std::string>> startedProgram() {
    // A missing or unparsable entry yields nullopt, which differs from any argument list the tests
    // expect.
    auto text = tree.files.read(autostart.entryPath());
    if (!text) return std::nullopt;
    auto entry = DesktopEntry::parse(*text);
    if (!entry || !entry->isApplication()) return std::nullopt;
    return execArguments(entry->exec, std::nullopt, {});
  }

  XdgTree tree;
  // The path holds a space, quotes, '$', '%' and a backslash. Each needs escaping in Exec or in
  // the key file for the round trip to give it back unchanged.
  std::string program = R"(/opt/Velkin "Touch"/$HOME/100%/back\slash/velkintouch)";
  // Declared after `tree` and `program`, which it uses when it is built.
  XdgAutostart autostart{tree.files, tree.at("home/.config"), program};
};

TEST_F(XdgAutostartTest, EnableWritesAnEntryThatStartsThisProgramAndDisableRemovesIt) {
  EXPECT_EQ(autostart.entryPath(), tree.at("home/.config/autostart/velkintouch.desktop"));
  EXPECT_FALSE(autostart.status());
  // Removing an entry that is not there counts as success.
  EXPECT_TRUE(autostart.disable());  // nothing to remove

  EXPECT_TRUE(autostart.enable());
  EXPECT_TRUE(autostart.status());
  EXPECT_EQ(startedProgram(), (std::vector<std::string>{program}));
  EXPECT_TRUE(autostart.enable());  // again: the same entry
  EXPECT_TRUE(autostart.status());

  EXPECT_TRUE(autostart.disable());
  EXPECT_FALSE(autostart.status());
  EXPECT_FALSE(tree.files.exists(autostart.entryPath()));
}

// An entry with no Type line still counts as enabled unless Hidden or X-GNOME-Autostart-enabled
// switches it off. Text that is not a key file never does.
TEST_F(XdgAutostartTest, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
  struct Case {
    const char* text;
    bool enabled;
  };
  for (const Case& c : {
           Case{"[Desktop Entry]\nType=Application\nExec=x\n", true},
           Case{"[Desktop Entry]\nType=Application\nExec=x\nHidden=true\n", false},
           Case{"[Desktop Entry]\nType=Application\nExec=x\nHidden=false\n", true},
           Case{"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
           Case{"not a desktop entry", false},
       }) {
    tree.write("home/.config/autostart/velkintouch.desktop", c.text);
    EXPECT_EQ(autostart.status(), c.enabled) << c.text;
  }
}

TEST_F(XdgAutostartTest, FailuresAreReported) {
  // The configuration folder is a file: nothing can be written under it.
  tree.write("blocked/.config", "");
  XdgAutostart blocked{tree.files, tree.at("blocked/.config"), "/usr/bin/velkintouch"};
  // The write under a plain file fails, so no entry exists and status stays false.
  EXPECT_FALSE(blocked.enable());
  EXPECT_FALSE(blocked.status());

  // A bare name, an empty path and a path with a line break are all refused. status then stays
  // false because nothing was written.
  for (const char* executable : {"velkintouch", "", "/opt/a\nb/velkintouch"}) {
    XdgAutostart unusable{tree.files, tree.at("home/.config"), executable};
    EXPECT_FALSE(unusable.enable()) << executable;
    EXPECT_FALSE(unusable.status()) << executable;
  }
}

}  // namespace
}  // namespace vt
