#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/posix/own_environment.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"
#include "support/child_deadline.h"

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

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Whatever sits at a path the program reads, the read ends at once: with the bytes of a regular
// file within the limit, or refused. A FIFO would wait for a writer and /dev/zero never ends, so
// each read runs in a child with a deadline.
TEST_F(FilesTest, ReadTakesOnlyRegularFilesWithinTheLimit) {
  const std::string plain = joinPath(root, "plain");
  ASSERT_TRUE(files.write(plain, "text"));
  ASSERT_TRUE(files.write(joinPath(root, "eight"), "12345678"));
  ASSERT_TRUE(files.write(joinPath(root, "nine"), "123456789"));
  ASSERT_TRUE(files.write(joinPath(root, "large"), std::string((1 << 20) + 1, 'x')));
  ASSERT_EQ(::mkfifo(joinPath(root, "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(plain, joinPath(root, "linked"));
  std::filesystem::create_symlink("/dev/zero", joinPath(root, "zero"));
  std::filesystem::create_symlink(joinPath(root, "fifo"), joinPath(root, "linked-fifo"));

  const std::optional<std::string> refused;
  const ReadLimit eight{8};
  const struct {
    const char* name;
    ReadLimit limit;
    std::optional<std::string> expected;
  } cases[] = {
      {"plain", readLimits::settings, "text"},
      {"linked", readLimits::settings, refused},  // our own files are never read through a link
      {"linked", readLimits::desktopEntry, "text"},
      {"fifo", readLimits::settings, refused},
      {"linked-fifo", readLimits::desktopEntry, refused},
      {"zero", readLimits::settings, refused},
      {"zero", readLimits::desktopEntry, refused},  // followed, but a device is no file
      {"", readLimits::settings, refused},          // the folder itself
      {"eight", eight, "12345678"},
      {"nine", eight, refused},
      {"large", readLimits::settings, refused},
      {"missing", readLimits::settings, refused},
  };
  for (const auto& c : cases) {
    const std::string path = *c.name ? joinPath(root, c.name) : root;
    const std::optional<std::string> outcome = inChildWithin(10, [&] {
      const std::optional<std::string> bytes = files.read(path, c.limit);
      return bytes ? "read:" + *bytes : std::string("refused");
    });
    ASSERT_TRUE(outcome) << c.name << " did not come back";
    EXPECT_EQ(*outcome, c.expected ? "read:" + *c.expected : "refused")
        << c.name << " following links: " << c.limit.followLinks;
  }
  EXPECT_EQ(
      inChildWithin(10, [&] { return files.openForReading(joinPath(root, "fifo")) ? "open" : ""; }),
      "");

  // The kernel's process table says size 0; its line is read all the same, bounded.
  const auto status = files.read("/proc/self/stat", readLimits::processStatus);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->rfind(std::to_string(::getpid()) + " (", 0), 0u) << *status;
}

// Nobody else may read what the program writes, whatever the umask.
TEST_F(FilesTest, WrittenFilesAreTheUsersAlone) {
  const mode_t previous = ::umask(0);
  const std::string atomic = joinPath(root, "atomic.json");
  const std::string plain = joinPath(root, "plain.log");
  EXPECT_TRUE(files.writeAtomically(atomic, "{}"));
  EXPECT_TRUE(files.write(plain, "line\n"));
  ::umask(previous);
  EXPECT_EQ(modeOf(atomic), 0600u);
  EXPECT_EQ(modeOf(plain), 0600u);

  // A link at the path is never written through.
  const std::string target = joinPath(root, "target");
  ASSERT_TRUE(files.write(target, "kept"));
  std::filesystem::create_symlink(target, joinPath(root, "link.log"));
  EXPECT_FALSE(files.write(joinPath(root, "link.log"), "x"));
  EXPECT_FALSE(files.append(joinPath(root, "link.log"), "x"));
  EXPECT_EQ(files.read(target), "kept");
}

// The settings folder: made for the user alone, and an older one of the user's tightened; what a
// link points at and another user's folder are left as they are.
TEST_F(FilesTest, PrivateFolderIsMadeOrTightenedToTheUserAlone) {
  const mode_t previous = ::umask(0);
  const std::string fresh = joinPath(root, "config/VelkinTouch");
  EXPECT_TRUE(files.createPrivateFolder(fresh));
  EXPECT_EQ(modeOf(fresh), 0700u);

  const std::string older = joinPath(root, "older");
  ASSERT_EQ(::mkdir(older.c_str(), 0755), 0);
  EXPECT_TRUE(files.createPrivateFolder(older));
  EXPECT_EQ(modeOf(older), 0700u);

  const std::string elsewhere = joinPath(root, "elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  std::filesystem::create_symlink(elsewhere, joinPath(root, "linked"));
  EXPECT_TRUE(files.createPrivateFolder(joinPath(root, "linked")));
  EXPECT_EQ(modeOf(elsewhere), 0755u);

  if (::geteuid() == 0) {  // only root can give a folder away
    const std::string theirs = joinPath(root, "theirs");
    ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 12345, 12345), 0);
    files.createPrivateFolder(theirs);
    EXPECT_EQ(modeOf(theirs), 0755u);
  }
  ::umask(previous);

  ASSERT_TRUE(files.write(joinPath(root, "file"), "x"));
  EXPECT_FALSE(files.createPrivateFolder(joinPath(root, "file")));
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
