#include "support/killed_saves.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "actions/config_folder.h"
#include "platform/posix/posix_files.h"

namespace vt {
namespace {

// Real files that tell the parent through a pipe when each write begins.
class AnnouncedWrites : public PosixFiles {
 public:
  AnnouncedWrites(const std::string& folder, int pipe) : PosixFiles(folder, folder), pipe_(pipe) {}
  bool writeAtomically(const std::string& path, const std::string& bytes) override {
    announce();
    return PosixFiles::writeAtomically(path, bytes);
  }
  bool write(const std::string& path, const std::string& bytes) override {
    announce();
    return PosixFiles::write(path, bytes);
  }

 private:
  void announce() {
    const char tick = '.';
    if (::write(pipe_, &tick, 1) != 1) ::_exit(3);
  }
  int pipe_;
};

// Kills the child just as it starts its `writesBeforeKill`-th write, after a busy wait of
// `delay` loop turns; true when it died by that signal.
bool killDuringWrites(const std::string& folder, std::uint32_t writesBeforeKill,
                      std::uint32_t delay, const std::function<void(Files& files)>& saveForever) {
  int progress[2];
  if (::pipe(progress) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(progress[0]);
    AnnouncedWrites files(folder, progress[1]);
    saveForever(files);
    ::_exit(2);  // the loop is meant never to end
  }
  ::close(progress[1]);
  std::uint32_t seen = 0;
  char tick = 0;
  while (seen < writesBeforeKill && ::read(progress[0], &tick, 1) == 1) ++seen;
  volatile std::uint32_t spun = 0;  // keeps the wait from being optimised away
  for (std::uint32_t turn = 0; turn < delay; ++turn) spun = turn;
  static_cast<void>(spun);
  ::kill(child, SIGKILL);
  ::close(progress[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return seen == writesBeforeKill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace

void killWhileSaving(const std::function<void(Files& files)>& saveForever,
                     const std::vector<std::string>& fileNames,
                     const std::function<void(const std::string& bytes)>& check) {
  const std::string root = makeTemporaryFolder("velkin-killed-");
  PosixFiles files(root, root);
  const std::string folder = configFolder(files);
  const std::uint32_t seed = std::random_device{}();
  SCOPED_TRACE(::testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  for (int kill = 1; kill <= 6; ++kill) {
    // The files must be there before the first kill: each save writes each of them once.
    const auto fewest = static_cast<std::uint32_t>(kill == 1 ? fileNames.size() + 1 : 1);
    const std::uint32_t writes = std::uniform_int_distribution<std::uint32_t>(fewest, 40)(random);
    const std::uint32_t delay = std::uniform_int_distribution<std::uint32_t>(0, 300000)(random);
    SCOPED_TRACE(::testing::Message() << "killed at write " << writes << " after " << delay);
    ASSERT_TRUE(killDuringWrites(root, writes, delay, saveForever));
    for (const std::string& name : fileNames) {
      SCOPED_TRACE(::testing::Message() << name << " after kill " << kill);
      const std::optional<std::string> bytes = files.read(joinPath(folder, name));
      ASSERT_TRUE(bytes);
      check(*bytes);
    }
  }
  files.remove(root);
}

}  // namespace vt
