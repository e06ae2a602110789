/*
 * Checks LinuxApplication against a throwaway folder. The executable's folder counts as a bundle
 * only once the marker file is in it, and info strings come from the map given to the constructor.
 * The last test requires compiled-in build information.
 */
#include <gtest/gtest.h>

#include "platform/linux/linux_application.h"
#include "platform/posix/posix_files.h"

namespace vt {
namespace {

TEST(LinuxApplicationTest, OnlyAFolderWithTheMarkerIsABundle) {
  PosixFiles files{"", ""};
  const std::string root = makeTemporaryFolder("velkin-app-");
  const std::string bundle = joinPath(root, "Velkin Touch");
  files.createFolder(bundle);
  LinuxApplication application(joinPath(bundle, "velkintouch"), {{"CFBundleVersion", "12"}});
  EXPECT_FALSE(application.bundlePath());  // a build tree or /usr/bin is never replaced
  files.write(joinPath(bundle, LinuxApplication::kBundleMarker), "");
  EXPECT_EQ(application.bundlePath(), bundle);
  // The executable's own name is kept and joined to the new folder.
  EXPECT_EQ(application.launchCommand("/opt/New"),
            std::vector<std::string>{"/opt/New/velkintouch"});
  EXPECT_EQ(application.infoString("CFBundleVersion"), "12");
  EXPECT_FALSE(application.infoString("CFBundleShortVersionString"));
  int terminated = 0;
  application.setTerminateHandler([&] { ++terminated; });
  application.terminate();
  EXPECT_EQ(terminated, 1);
  files.remove(root);
}

TEST(LinuxApplicationTest, BuildInformationIsCompiledIn) {
  auto info = builtInBundleInfo();
  EXPECT_FALSE(info["CFBundleShortVersionString"].empty());
  EXPECT_FALSE(info["CFBundleVersion"].empty());
  EXPECT_FALSE(runningExecutable().empty());
}

}  // namespace
}  // namespace vt
