/*
 * Tests how the Linux workspace opens files, addresses and applications, using a simulated process
 * launcher that records each command line instead of running it. The fixture builds a temporary
 * XDG tree and reads applications from its folders. It hands those applications, the recording
 * processes and a fake list of running applications to the workspace, so each test can check both
 * the return values and the exact launches recorded. Desktop entries and the mimeapps list are
 * written into the tree partway through a test, and later lookups see them.
 */
#include "platform/linux/linux_workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_services.h"
#include "xdg_test_desktop.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

// Members are initialised in declaration order, so this order matters: tree comes before
// applications, which takes its folders; record comes before processes; and workspace comes last
// because it is built from the three members before it.
class LinuxWorkspaceTest : public ::testing::Test {
 protected:
  XdgTree tree;
  XdgApplications applications{tree.folders()};
  SimRecord record;
  SimProcesses processes{record};
  FakeRunningApplications running;
  LinuxWorkspace workspace{applications, processes, running};
};

// Relative paths are launched with a "./" prefix, so a name beginning with "-" cannot be read by
// xdg-open as an option, while absolute paths pass unchanged. A string that looks like an address
// is still opened as a relative file when it goes through openFile.
TEST_F(LinuxWorkspaceTest, TheOpenerNeverTakesAFileOrAnAddressForAnOption) {
  EXPECT_TRUE(workspace.openFile("-h"));
  EXPECT_TRUE(workspace.openFile("docs/--help.pdf"));
  EXPECT_TRUE(workspace.openFile("/home/kim/-rf"));
  EXPECT_TRUE(workspace.openFile("https://example.com"));  // a file of that name here
  EXPECT_FALSE(workspace.openFile(""));
  EXPECT_TRUE(workspace.openAddress("https://example.com/a?b=c"));
  EXPECT_TRUE(workspace.openAddress("mailto:kim@example.com"));
  // Each of these lacks a usable scheme or holds a space or newline, so each is refused before
  // anything is launched.
  for (const char* address : {"example.com", "-h", "--help=x:y", "/etc/passwd", "1http://x",
                              ":nothing", "https://a b", "https://a\nb", ""})
    EXPECT_FALSE(workspace.openAddress(address)) << address;
  // The record holds only the six accepted calls: neither the empty file nor any refused address
  // produced a launch.
  EXPECT_EQ(
      record.lines(),
      (Lines{"run xdg-open ./-h", "run xdg-open ./docs/--help.pdf", "run xdg-open /home/kim/-rf",
             "run xdg-open ./https://example.com", "run xdg-open https://example.com/a?b=c",
             "run xdg-open mailto:kim@example.com"}));

  // Once the launch of xdg-open fails, requests that were accepted above now report that failure
  // as false.
  processes.failLaunchOf("xdg-open");
  EXPECT_FALSE(workspace.openFile("/home/kim/notes.txt"));
  EXPECT_FALSE(workspace.openAddress("https://example.com"));
}

// The scheme comes back lowercased ("HTTPS" gives "https") and may hold letters, digits, '+', '-'
// and '.' after a leading letter. A leading digit, a space before the colon, or no colon at all
// gives nullopt.
TEST_F(LinuxWorkspaceTest, SchemesOfAddresses) {
  EXPECT_EQ(LinuxWorkspace::schemeOf("HTTPS://example.com"), "https");
  EXPECT_EQ(LinuxWorkspace::schemeOf("x-my.app+1:go"), "x-my.app+1");
  EXPECT_EQ(LinuxWorkspace::schemeOf("1x:go"), std::nullopt);
  EXPECT_EQ(LinuxWorkspace::schemeOf("no scheme:here"), std::nullopt);
  EXPECT_EQ(LinuxWorkspace::schemeOf("example.com"), std::nullopt);
}

// An application's identifier is its desktop file id. An entry whose command cannot be split (here
// an unclosed quote), a plain executable and a missing file all have none.
TEST_F(LinuxWorkspaceTest, ApplicationsAreDesktopEntriesIdentifiedByTheirFileId) {
  std::string editor = tree.write("usr/share/applications/org.example.Editor.desktop",
                                  desktopEntry("Editor", "/opt/editor/bin/editor %F"));
  std::string broken =
      tree.write("usr/share/applications/broken.desktop", desktopEntry("Broken", "broken \"x"));
  std::string program = tree.recorder("bin/tool");
  EXPECT_EQ(workspace.bundleIdentifier(editor), "org.example.Editor.desktop");
  EXPECT_EQ(workspace.bundleIdentifier(broken), std::nullopt);
  EXPECT_EQ(workspace.bundleIdentifier(program), std::nullopt);
  EXPECT_EQ(workspace.bundleIdentifier(tree.at("nothing.desktop")), std::nullopt);
  EXPECT_EQ(workspace.ownBundleIdentifier(), "velkintouch.desktop");

  // The entry's field codes are dropped when it is launched: "/opt/editor/bin/editor %F" is
  // recorded as "run /opt/editor/bin/editor". A plain executable runs by its path, and a broken
  // entry or missing path launches nothing.
  EXPECT_TRUE(workspace.openApplication(editor, true));
  EXPECT_FALSE(workspace.openApplication(broken, true));
  EXPECT_TRUE(workspace.openApplication(program, true));
  EXPECT_FALSE(workspace.openApplication(tree.at("bin/none"), true));
  EXPECT_EQ(record.lines(), (Lines{"run /opt/editor/bin/editor", "run " + program}));

  // Running already: brought forward, not started again (unless activation is not asked for).
  record.clear();
  // Two instances share the identifier and the first has terminated. Activation must pick the live
  // one (pid 701), yet lookup by pid still finds the terminated instance.
  auto first = running.add("org.example.Editor.desktop", 700);
  first->terminated = true;
  running.add("org.example.Editor.desktop", 701);
  EXPECT_TRUE(workspace.openApplication(editor, true));
  EXPECT_EQ(running.activated, (Lines{"org.example.Editor.desktop"}));
  EXPECT_EQ(workspace.frontmostApplication()->processIdentifier(), 701);
  EXPECT_EQ(workspace.runningApplication(700), first);
  EXPECT_TRUE(record.lines().empty());
  // With activation not asked for, a fresh process is launched even though the application is
  // running.
  EXPECT_TRUE(workspace.openApplication(editor, false));
  EXPECT_EQ(record.lines(), (Lines{"run /opt/editor/bin/editor"}));
}

// With no mimeapps.list yet there is no handler. Once it exists, each x-scheme-handler/<scheme>
// key names a desktop file id, which is answered with that entry's path. Schemes match whatever
// their case, and an address with no scheme, or a scheme with no handler, gives nullopt.
TEST_F(LinuxWorkspaceTest, TheDefaultBrowserAnswersForWebAddresses) {
  EXPECT_EQ(workspace.applicationForAddress("https://example.com"), std::nullopt);
  std::string browser =
      tree.write("usr/share/applications/web.desktop", desktopEntry("Web", "web %u"));
  std::string mail =
      tree.write("usr/share/applications/mail.desktop", desktopEntry("Mail", "mail %u"));
  tree.write("home/.config/mimeapps.list",
             "[Default Applications]\nx-scheme-handler/http=web.desktop\n"
             "x-scheme-handler/mailto=mail.desktop\n");
  // Many setups name a handler for http only; https falls back to it.
  EXPECT_EQ(workspace.applicationForAddress("https://example.com"), browser);
  EXPECT_EQ(workspace.applicationForAddress("MAILTO:kim@example.com"), mail);
  EXPECT_EQ(workspace.applicationForAddress("ftp://example.com"), std::nullopt);
  EXPECT_EQ(workspace.applicationForAddress("example.com"), std::nullopt);
}

}  // namespace
}  // namespace vt
