#include "platform/linux/process_identity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/posix/posix_files.h"
#include "platform/posix/whole_file.h"

namespace vt {
namespace {

// A program whose name holds what /proc's stat line puts around the name, spaces and
// parentheses, so the fields after it must be counted from the last ')'.
TEST(ProcessIdentityTest, TellsARunningProgramFromAZombieAndAGoneOne) {
  const std::string folder = makeTemporaryFolder("velkin-identity-");
  const std::string program = joinPath(folder, "odd) name (1");
  std::filesystem::copy_file("/bin/sleep", program);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Once it runs the program, its name in /proc is the odd one.
  const std::string comm = "/proc/" + std::to_string(child) + "/comm";
  for (int i = 0; i < 500 && readWholeFile(comm, readLimits::processStatus) != "odd) name (1\n";
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (readWholeFile(comm, readLimits::processStatus) != "odd) name (1\n") {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    FAIL() << "the child did not run the program";
  }
  ProcessIdentity identity(child);
  EXPECT_FALSE(identity.isTerminated());
  // Until its parent waits for it, an ended child is a zombie: already ended.
  ::kill(child, SIGKILL);
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(identity.isTerminated());
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(identity.isTerminated());
  EXPECT_TRUE(ProcessIdentity(-1).isTerminated());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vt
