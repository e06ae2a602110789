#include "platform/linux/xdg_running_applications.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_services.h"
#include "xdg_test_desktop.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

// The window system knows applications by window class; the workspace must find them by the
// desktop file id its entries give.
TEST(XdgRunningApplicationsTest, WindowClassesBecomeDesktopFileIds) {
  XdgTree tree;
  tree.write("usr/share/applications/google-chrome.desktop",
             desktopEntry("Google Chrome", "/opt/google/chrome/chrome %U"));
  tree.write("usr/share/applications/org.gnome.Terminal.desktop",
             desktopEntry("Terminal", "gnome-terminal", "StartupWMClass=Gnome-terminal\n"));
  XdgApplications applications{tree.folders()};
  FakeRunningApplications x11;
  x11.add("Google-chrome", 700);
  x11.add("Gnome-terminal", 701);
  x11.add("XTerm", 702);
  x11.add("velkintouch", 703);
  x11.front = 701;
  XdgRunningApplications running{x11, applications, 703};

  Lines ids;
  for (auto& app : running.list()) ids.push_back(app->bundleIdentifier().value_or("-"));
  EXPECT_EQ(ids, (Lines{"google-chrome.desktop", "org.gnome.Terminal.desktop", "XTerm",
                        "velkintouch.desktop"}));
  RunningApp front = running.frontmost();
  ASSERT_TRUE(front);
  EXPECT_EQ(front->bundleIdentifier(), "org.gnome.Terminal.desktop");

  // The workspace on top brings the running browser forward instead of starting it again.
  SimRecord record;
  SimProcesses processes{record};
  LinuxWorkspace workspace{applications, processes, running};
  EXPECT_TRUE(
      workspace.openApplication(tree.at("usr/share/applications/google-chrome.desktop"), true));
  EXPECT_EQ(x11.activated, (Lines{"Google-chrome"}));
  EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier(), "google-chrome.desktop");
  EXPECT_TRUE(record.lines().empty());

  x11.front = 0;
  EXPECT_EQ(running.frontmost(), nullptr);
}

}  // namespace
}  // namespace vt
