/*
 * Starts other programs through posix_spawn, with an environment that leaves out the program's own
 * settings. launch returns the pid without waiting, and a detached thread reaps the child. run
 * sends the child's standard output and error into one pipe, reads it to end of file, then waits
 * and reports the exit code.
 */
#include "platform/posix/posix_processes.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/posix/own_environment.h"
#include "platform/posix/whole_file.h"

namespace vt {
namespace {

// The vector points into program and arguments, so both must outlive it; it starts with the
// program as given and ends with the null that exec expects.
std::vector<char*> argumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A program name without a slash is searched on PATH, as a user typing it would expect.
int spawn(pid_t* pid, const std::string& program, char* const argv[],
          const posix_spawn_file_actions_t* actions) {
  // Kept alive until the spawn call returns, because the child's environment is read from this
  // vector.
  std::vector<char*> environment = environmentForChildren();
  if (program.find('/') != std::string::npos)
    return posix_spawn(pid, program.c_str(), actions, nullptr, argv, environment.data());
  return posix_spawnp(pid, program.c_str(), actions, nullptr, argv, environment.data());
}

}  // namespace

std::optional<int> PosixProcesses::launch(const std::string& program,
                                          const std::vector<std::string>& arguments) {
  auto argv = argumentVector(program, arguments);
  pid_t pid = 0;
  if (spawn(&pid, program, argv.data(), nullptr) != 0) return std::nullopt;
  // Nobody waits for a launched program; a detached waiter reaps it so no zombie is left.
  std::thread([pid] {
    int status = 0;
    // Only an interrupted wait is retried.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return static_cast<int>(pid);
}

ProcessResult PosixProcesses::run(const std::string& program,
                                  const std::vector<std::string>& arguments) {
  ProcessResult result;
  int pipeFds[2];
  // When no pipe can be made, the result is returned as default-constructed.
  if (::pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams go to the same write end, so output and errors arrive interleaved in one string.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  // The child closes its copy of the read end.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  auto argv = argumentVector(program, arguments);
  pid_t pid = 0;
  int spawned = spawn(&pid, program, argv.data(), &actions);
  // The parent closes its write end right away, because the read below sees end of file only once
  // every writer has closed.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return result;
  }
  // A read that fails ends the output; what came before it is kept.
  readToEnd(pipeFds[0], result.output);
  ::close(pipeFds[0]);
  int status = 0;
  // An interrupted wait is retried; any other failure returns the output with the exit code left
  // unset.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  // A child ended by a signal also leaves the exit code unset.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

int PosixProcesses::currentPid() const {
  return static_cast<int>(::getpid());
}

}  // namespace vt
