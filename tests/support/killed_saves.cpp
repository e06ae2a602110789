#include "support/killed_saves.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_files.h"

namespace vt {

bool killDuringSaves(const std::string& folder, std::uint32_t savesBeforeKill,
                     const SaveLoop& saveForever) {
  int progress[2];
  if (::pipe(progress) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(progress[0]);
    PosixFiles files(folder, folder);
    saveForever(files, [&] {
      const char tick = '.';
      if (::write(progress[1], &tick, 1) != 1) ::_exit(3);
    });
    ::_exit(2);  // the loop is meant never to end
  }
  ::close(progress[1]);
  std::uint32_t seen = 0;
  char tick = 0;
  while (seen < savesBeforeKill && ::read(progress[0], &tick, 1) == 1) ++seen;
  ::kill(child, SIGKILL);
  ::close(progress[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return seen == savesBeforeKill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace vt
