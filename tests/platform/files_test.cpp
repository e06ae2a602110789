#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"

namespace vt {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { root = makeTemporaryFolder("velkin-files-"); }
  void TearDown() override { files.remove(root); }
  std::string root;
  PosixFiles files{"", ""};
};

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const std::string path = joinPath(root, "config.json");
  ASSERT_TRUE(files.writeAtomically(path, "old content that is longer"));
  ASSERT_TRUE(files.writeAtomically(path, "new"));
  EXPECT_EQ(files.read(path), "new");
  int entries = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
  EXPECT_FALSE(files.writeAtomically(joinPath(root, "missing/x.json"), "x"));
  EXPECT_FALSE(files.read(joinPath(root, "nothing")).has_value());
  EXPECT_FALSE(files.size(root).has_value());  // a folder has no file size
  EXPECT_FALSE(files.append(joinPath(root, "nothing"), "x"));
}

TEST(PosixProcessesTest, RunPassesArgumentsLiterallyWithoutAShell) {
  PosixProcesses processes;
  auto result = processes.run("/bin/echo", {"a b", "$(whoami)", ";", "*"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "a b $(whoami) ; *\n");
  EXPECT_EQ(processes.run("/nonexistent/program", {}).exitCode, -1);
}

TEST(PathsTest, JoinAndLastComponent) {
  EXPECT_EQ(joinPath("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(joinPath("/a/b/", "c"), "/a/b/c");
  EXPECT_EQ(lastPathComponent("/Applications/Mail.app/"), "Mail.app");
  EXPECT_EQ(lastPathComponent("file"), "file");
}

}  // namespace
}  // namespace vt
