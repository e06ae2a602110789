#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/desktop_entry.h"
#include "platform/linux/xdg_login_item.h"
#include "platform/posix/posix_files.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

class XdgLoginItemTest : public ::testing::Test {
 protected:
  std::string folder() { return sim.root() + "/config/autostart"; }
  std::string entryPath() { return folder() + "/velkintouch.desktop"; }

  SimPlatform sim;
};

TEST_F(XdgLoginItemTest, RegisterWritesTheEntryAndUnregisterRemovesIt) {
  XdgLoginItem item(sim.files(), folder(), "/opt/VelkinTouch/velkintouch");
  EXPECT_FALSE(item.isEnabled());
  EXPECT_TRUE(item.unregisterItem());  // nothing to remove
  ASSERT_TRUE(item.registerItem());
  EXPECT_TRUE(item.isEnabled());
  EXPECT_EQ(sim.files().read(entryPath()),
            "[Desktop Entry]\nType=Application\nName=Velkin Touch\nName[ko]=벨킨 터치\n"
            "Icon=velkintouch\nExec=\"/opt/VelkinTouch/velkintouch\"\nNoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n");
  ASSERT_TRUE(item.unregisterItem());
  EXPECT_FALSE(sim.files().exists(entryPath()));
  EXPECT_FALSE(item.isEnabled());
}

TEST_F(XdgLoginItemTest, ExecutablePathIsOneQuotedArgument) {
  XdgLoginItem item(sim.files(), folder(), "/home/me/My \"Apps\"/$x`y`\\100%/velkintouch");
  auto entry = item.entry();
  ASSERT_TRUE(entry);
  EXPECT_NE(entry->find("Exec=\"/home/me/My \\\\\"Apps\\\\\"/\\\\$x\\\\`y\\\\`\\\\\\\\100%%/"
                        "velkintouch\"\n"),
            std::string::npos)
      << *entry;
  // A line break would end the key early: such a path is refused.
  XdgLoginItem broken(sim.files(), folder(), "/tmp/a\nHidden=false");
  EXPECT_FALSE(broken.registerItem());
  EXPECT_FALSE(sim.files().exists(entryPath()));
}

TEST_F(XdgLoginItemTest, HiddenEntryAndUnwritableFolder) {
  sim.files().createFolder(folder());
  sim.files().writeAtomically(entryPath(), "[Desktop Entry]\nExec=x\nHidden=true\n");
  XdgLoginItem item(sim.files(), folder(), "/opt/velkintouch");
  EXPECT_FALSE(item.isEnabled());

  // A file where the folder should be: registering fails and says so.
  sim.files().writeAtomically(sim.root() + "/blocked", "");
  XdgLoginItem blocked(sim.files(), sim.root() + "/blocked/autostart", "/opt/velkintouch");
  EXPECT_FALSE(blocked.registerItem());
  EXPECT_FALSE(blocked.isEnabled());
}

TEST_F(XdgLoginItemTest, TheEntryStartsExactlyThisProgram) {
  const std::string program = R"(/opt/Velkin "Touch"/$HOME/100%/back\slash/한글/velkintouch)";
  XdgLoginItem item(sim.files(), folder(), program);
  ASSERT_TRUE(item.registerItem());
  // Read back the way a session reads it: the key file's escapes, then the Exec quoting.
  auto entry = DesktopEntry::parse(sim.files().read(entryPath()).value_or(""));
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->isApplication());
  EXPECT_EQ(execArguments(entry->exec, std::nullopt, {}), std::vector<std::string>{program});

  // The desktop's list of login programs shows it as the menu shows the program: the same
  // names, Korean first, and the icon the package installs.
  auto menu = DesktopEntry::parse(
      PosixFiles("", "").read(VELKIN_SOURCE_DIR "/packaging/velkintouch.desktop.in").value_or(""));
  ASSERT_TRUE(menu);
  EXPECT_EQ(entry->name, "벨킨 터치");
  EXPECT_EQ(entry->name, menu->name);
  EXPECT_EQ(entry->unlocalizedName, menu->unlocalizedName);
  EXPECT_EQ(entry->icon, "velkintouch");
  EXPECT_EQ(entry->icon, menu->icon);

  // A relative path would depend on the folder the session starts in.
  for (const char* executable : {"velkintouch", "", "bin/velkintouch", "/opt/a\tb"}) {
    XdgLoginItem unusable(sim.files(), sim.root() + "/other/autostart", executable);
    EXPECT_FALSE(unusable.registerItem()) << executable;
  }
}

TEST_F(XdgLoginItemTest, AnEntryTheDesktopSwitchedOffIsNotEnabled) {
  struct Case {
    const char* text;
    bool enabled;
  };
  XdgLoginItem item(sim.files(), folder(), "/opt/velkintouch");
  sim.files().createFolder(folder());
  for (const Case& c : {
           Case{"[Desktop Entry]\nType=Application\nExec=x\n", true},
           Case{"[Desktop Entry]\nType=Application\nExec=x\nHidden = true\n", false},
           Case{"[Desktop Entry]\nType=Application\nExec=x\nHidden=false\n", true},
           Case{"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
           Case{"[Other]\nHidden=true\n[Desktop Entry]\nExec=x\n", true},
           Case{"not a desktop entry", false},
       }) {
    sim.files().writeAtomically(entryPath(), c.text);
    EXPECT_EQ(item.isEnabled(), c.enabled) << c.text;
  }
}

}  // namespace
}  // namespace vt
