#include "platform/posix/private_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"

namespace vt {
namespace {

mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// What the user types goes to a file only they can read, which no program launched from the
// running one can see, whatever the umask and whatever file was there before.
TEST(PrivateFile, IsTheOwnersAloneAndNotInheritedByLaunchedPrograms) {
  const std::string folder = makeTemporaryFolder("velkin-private-");
  PosixFiles files(folder, folder);
  const std::string fresh = joinPath(folder, "fresh.jsonl");
  const std::string older = joinPath(folder, "older.jsonl");
  ASSERT_TRUE(files.write(older, "an older session\n"));
  ASSERT_EQ(::chmod(older.c_str(), 0644), 0);

  const mode_t umaskBefore = ::umask(0);
  for (const std::string& path : {fresh, older}) {
    SCOPED_TRACE(path);
    PrivateFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_NE(::fcntl(file.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_TRUE(file.write("{\"t\":0.5,\"key\":53}\n"));
    EXPECT_TRUE(file.write("{\"t\":0.6,\"key\":0}\n"));
    EXPECT_EQ(files.read(path), "{\"t\":0.5,\"key\":53}\n{\"t\":0.6,\"key\":0}\n");

    PosixProcesses processes;
    const std::string fd = "/proc/self/fd/" + std::to_string(file.descriptor());
    ProcessResult child = processes.run("/bin/sh", {"-c", "test -e " + fd + " && echo inherited"});
    EXPECT_EQ(child.output, "") << "a launched program can read the recording";
  }
  ::umask(umaskBefore);

  PrivateFile nowhere;
  EXPECT_FALSE(nowhere.open(joinPath(folder, "missing/folder/file")));
  EXPECT_FALSE(nowhere.write("x"));
  files.remove(folder);
}

// The recording's folder may be shared: whatever another user planted at the path is refused
// and left as it was, and so is the file it leads to.
TEST(PrivateFile, RefusesWhatItFindsAtThePathUnlessItIsTheUsersOwnPlainFile) {
  const std::string folder = makeTemporaryFolder("velkin-private-");
  PosixFiles files(folder, folder);
  const std::string notes = joinPath(folder, "notes.txt");  // the victim's file
  const std::string at = joinPath(folder, "session.jsonl");

  struct Case {
    const char* name;
    std::function<void()> plant;
    const char* reason;
  };
  std::vector<Case> cases = {
      {"a symbolic link", [&] { ASSERT_EQ(::symlink(notes.c_str(), at.c_str()), 0); },
       "it is a symbolic link"},
      {"a hard link", [&] { ASSERT_EQ(::link(notes.c_str(), at.c_str()), 0); },
       "it has other names (hard links)"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
       "it is not a regular file"},
      {"a folder", [&] { ASSERT_EQ(::mkdir(at.c_str(), 0777), 0); }, "it is a folder"},
  };
  // Only root can give a file away; as anyone else the kernel's own checks do this part.
  if (::geteuid() == 0) {
    cases.push_back({"another user's file",
                     [&] {
                       ASSERT_TRUE(files.write(at, "theirs\n"));
                       ASSERT_EQ(::chown(at.c_str(), 4321, 4321), 0);
                     },
                     "it belongs to another user"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(files.write(notes, "the victim's notes\n"));
    ASSERT_EQ(::chmod(notes.c_str(), 0644), 0);
    c.plant();
    struct stat before {};
    ASSERT_EQ(::lstat(at.c_str(), &before), 0);

    PrivateFile file;
    std::string why;
    EXPECT_FALSE(file.open(at, &why));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(files.read(notes), "the victim's notes\n");
    EXPECT_EQ(modeOf(notes), 0644u);
    struct stat after {};
    ASSERT_EQ(::lstat(at.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    if (S_ISDIR(after.st_mode)) {
      ::rmdir(at.c_str());
    } else {
      ::unlink(at.c_str());
    }
  }
  files.remove(folder);
}

}  // namespace
}  // namespace vt
