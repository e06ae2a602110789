#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/own_environment.h"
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

TEST_F(FilesTest, ReadGivesBackEveryByteOfALargeFile) {
  std::string bytes(100'000, 'a');
  for (std::size_t i = 0; i < bytes.size(); i += 997) bytes[i] = '\0';
  const std::string path = joinPath(root, "large.bin");
  ASSERT_TRUE(files.write(path, bytes));
  EXPECT_EQ(files.read(path), bytes);
  ASSERT_TRUE(files.write(path, ""));
  EXPECT_EQ(files.read(path), "");
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
  EXPECT_FALSE(files.writeAtomically(joinPath(root, "missing/x.json"), "x"));
  EXPECT_FALSE(files.read(joinPath(root, "nothing")).has_value());
  EXPECT_FALSE(files.read(root).has_value());  // a folder opens but cannot be read
  EXPECT_FALSE(files.size(root).has_value());  // a folder has no file size
  EXPECT_FALSE(files.append(joinPath(root, "nothing"), "x"));
}

TEST_F(FilesTest, PrivateFolderIsMadeFreshForTheUserAlone) {
  PosixFiles temporary{"", root};
  auto first = temporary.makePrivateFolder("VelkinUpdate-");
  auto second = temporary.makePrivateFolder("VelkinUpdate-");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const auto& folder : {*first, *second}) {
    EXPECT_EQ(folder.rfind(joinPath(root, "VelkinUpdate-"), 0), 0u) << folder;
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    EXPECT_EQ(info.st_uid, ::geteuid());
  }
  EXPECT_FALSE(temporary.makePrivateFolder("../VelkinUpdate-"));
  EXPECT_FALSE(PosixFiles("", joinPath(root, "missing")).makePrivateFolder("VelkinUpdate-"));

  // A folder that does not come out as asked (here a umask that takes the owner's rights) is
  // refused and not left behind.
  const mode_t previous = ::umask(0277);
  auto narrowed = temporary.makePrivateFolder("Narrowed-");
  ::umask(previous);
  EXPECT_FALSE(narrowed);
  for (const auto& entry : std::filesystem::directory_iterator(root))
    EXPECT_EQ(entry.path().filename().string().rfind("Narrowed-", 0), std::string::npos);
}

TEST_F(FilesTest, OpenFileKeepsReadingWhatWasOpened) {
  const std::string path = joinPath(root, "u.zip");
  ASSERT_TRUE(files.write(path, "verified"));
  auto file = files.openForReading(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path(), path);
  ASSERT_TRUE(files.writeAtomically(path, "swapped in"));
  char bytes[16] = {};
  EXPECT_EQ(::pread(file->descriptor(), bytes, sizeof bytes, 0), 8);
  EXPECT_EQ(std::string(bytes), "verified");

  const std::string link = joinPath(root, "link.zip");
  std::filesystem::create_symlink(path, link);
  EXPECT_FALSE(files.openForReading(link));
  EXPECT_FALSE(files.openForReading(root));
  EXPECT_FALSE(files.openForReading(joinPath(root, "missing")));
}

TEST_F(FilesTest, CanCreateInAsksTheFileSystemItself) {
  EXPECT_TRUE(files.canCreateIn(root));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 0);  // no probe left
  EXPECT_FALSE(files.canCreateIn(joinPath(root, "missing")));
  EXPECT_FALSE(files.canCreateIn("/proc"));  // takes no new entries, not even from root
}

TEST(PosixProcessesTest, RunPassesArgumentsLiterallyWithoutAShell) {
  PosixProcesses processes;
  auto result = processes.run("/bin/echo", {"a b", "$(whoami)", ";", "*"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "a b $(whoami) ; *\n");
  EXPECT_EQ(processes.run("/nonexistent/program", {}).exitCode, -1);
}

// What the program sets for its own toolkit (Qt's platform on Plasma, say) would otherwise make a
// Qt application it starts run on that platform too; what the user set is passed on.
TEST(PosixProcessesTest, StartedProgramsDoNotInheritWhatTheProgramSetForItself) {
  ::setenv("VELKIN_TEST_USERS_CHOICE", "the user's", 1);
  setForThisProgramOnly("VELKIN_TEST_USERS_CHOICE", "ours");
  setForThisProgramOnly("VELKIN_TEST_OWN_CHOICE", "ours");
  EXPECT_STREQ(std::getenv("VELKIN_TEST_OWN_CHOICE"), "ours");  // this program sees it
  PosixProcesses processes;
  auto result = processes.run(
      "/bin/sh", {"-c", "echo \"${VELKIN_TEST_OWN_CHOICE-unset} ${VELKIN_TEST_USERS_CHOICE}\""});
  EXPECT_EQ(result.output, "unset the user's\n");
  ::unsetenv("VELKIN_TEST_USERS_CHOICE");
}

TEST(PathsTest, JoinAndLastComponent) {
  EXPECT_EQ(joinPath("/a/b", "c"), "/a/b/c");
  EXPECT_EQ(joinPath("/a/b/", "c"), "/a/b/c");
  EXPECT_EQ(lastPathComponent("/Applications/Mail.app/"), "Mail.app");
  EXPECT_EQ(lastPathComponent("file"), "file");
}

}  // namespace
}  // namespace vt
