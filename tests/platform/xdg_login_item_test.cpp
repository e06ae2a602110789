#include <gtest/gtest.h>

#include <string>

#include "platform/linux/xdg_login_item.h"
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
            "[Desktop Entry]\nType=Application\nName=VelkinTouch\n"
            "Exec=\"/opt/VelkinTouch/velkintouch\"\nNoDisplay=true\n"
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

}  // namespace
}  // namespace vt
