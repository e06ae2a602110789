#include "platform/posix/private_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace vt
