/*
 * Runs the program as a child process inside a private temporary folder. The constructor lays out
 * the folder and a defaults file that sends the diagnostic log into it. `play` writes the
 * recording, builds arguments and an environment, and spawns the program with both output streams
 * going to `output.txt`. `running` reaps the child without blocking and stores its exit status or
 * ending signal; `waitForExit`, `stop` and `send` all poll through it. The destructor stops the
 * child before deleting its folder.
 */
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "actions/config.h"
#include "platform/posix/posix_files.h"

extern char** environ;

namespace vt::e2e {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

ProgramRun::ProgramRun() {
  std::string pattern = std::filesystem::temp_directory_path() / "velkin-e2e-XXXXXX";
  // On failure `folder_` stays empty, so `play` refuses to start and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  for (const char* name : {"config", "run", "log"}) mkdir((folder_ + "/" + name).c_str(), 0700);
  configFolder_ = folder_ + "/config/VelkinTouch";
  mkdir(configFolder_.c_str(), 0700);
  // Points `projectPath` at `log`, which is where `log()` reads `touch.log`.
  writeFile(configFolder_ + "/defaults.json", "{\"projectPath\": \"" + folder_ + "/log\"}\n");
}

ProgramRun::~ProgramRun() {
  // Ends the child first, so its files are removed only after it has stopped writing them.
  stop();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

void ProgramRun::bind(std::vector<CharAction> actions) {
  // Writes the actions into the run's config folder, the same one `play` gives the program as
  // `XDG_CONFIG_HOME`.
  PosixFiles files(folder_ + "/config", folder_);
  Config config(files);
  config.setActions(std::move(actions));
}

void ProgramRun::setVariable(const std::string& name, const std::string& value) {
  // Appended, not replaced: setting a name twice puts both entries into the environment.
  variables_.emplace_back(name, value);
}

bool ProgramRun::play(const std::string& text, const std::vector<std::string>& extraArguments) {
  if (folder_.empty()) return false;
  const std::string recording = folder_ + "/session.jsonl";
  // Each call overwrites `session.jsonl`.
  writeFile(recording, text);

  std::vector<std::string> arguments{program_, "--play", recording};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  std::vector<char*> argv;
  // These pointers point into `arguments`, which must outlive the `posix_spawn` call below.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The test's own environment (the desktop's, sanitizer options) with the run's folders and
  // what the test set.
  auto overridden = [&](const std::string& name) {
    // Drops the test's own entries for every name the run sets itself, so each of those names
    // comes from the run.
    for (const auto& [set, value] : variables_)
      if (set == name) return true;
    return name == "XDG_CONFIG_HOME" || name == "XDG_RUNTIME_DIR" || name == "HOME" ||
           name == "WAYLAND_DISPLAY";
  };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    // An entry without '=' is treated as a name equal to the whole entry.
    if (!overridden(entry.substr(0, entry.find('=')))) variables.push_back(entry);
  }
  for (const auto& [name, value] : variables_) variables.push_back(name + "=" + value);
  // The compositor's socket is named relative to the session's runtime folder, which the run
  // replaces; its whole path still finds it.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (wayland != nullptr && *wayland != '\0') {
    // A relative socket name is joined to the test's runtime folder: `wayland-0` with
    // `XDG_RUNTIME_DIR=/tmp/rt` becomes `/tmp/rt/wayland-0`. An absolute name, or one with no
    // runtime folder set, is kept as is.
    const bool whole = wayland[0] == '/' || runtime == nullptr;
    variables.push_back(std::string("WAYLAND_DISPLAY=") +
                        (whole ? wayland : std::string(runtime) + "/" + wayland));
  }
  variables.push_back("XDG_CONFIG_HOME=" + folder_ + "/config");
  variables.push_back("XDG_RUNTIME_DIR=" + folder_ + "/run");
  variables.push_back("HOME=" + folder_);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::string output = folder_ + "/output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Standard error shares standard output's open file, so both streams interleave in `output.txt`.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // `posix_spawn` returns an error number; on failure the earlier `pid_`, status and signal are
  // left as they were.
  if (failed != 0) return false;
  pid_ = pid;
  // Clears the results of any earlier run made with this object.
  status_.reset();
  endedBy_ = 0;
  return true;
}

bool ProgramRun::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // With `WNOHANG`, 0 means the child is still running.
  const pid_t ended = waitpid(pid_, &status, WNOHANG);
  if (ended == 0) return true;
  pid_ = -1;  // never signalled again: the number may soon name another process
  // A failed `waitpid` leaves the status and the signal untouched.
  if (ended < 0) return false;
  if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
  // A child ended by a signal leaves `status_` empty, so `waitForExit` reports none.
  if (WIFSIGNALED(status)) endedBy_ = WTERMSIG(status);
  return false;
}

std::optional<int> ProgramRun::waitForExit(double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the child's end has no fd
  }
  return status_;
}

void ProgramRun::stop() {
  if (!running()) return;
  // Keeps the number so the `SIGKILL` below targets this same child.
  const pid_t pid = pid_;
  kill(pid, SIGTERM);
  waitForExit(2);
  if (running()) {
    kill(pid, SIGKILL);
    // Reaps the killed child directly; its status and signal are not recorded.
    waitpid(pid, nullptr, 0);
    pid_ = -1;
  }
}

void ProgramRun::send(const std::vector<int>& sent) {
  // A single 15 s deadline covers all the waits between signals.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // The first signal goes out at once. Each later one waits for ": quitting" in the output, for
    // the child's end, or for the deadline. With {SIGTERM, SIGINT}, SIGINT follows as soon as that
    // line appears.
    while (i > 0 && running() && output().find(": quitting\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Skipped once the child has ended and `pid_` is −1.
    if (running()) kill(pid_, sent[i]);
  }
}

std::string ProgramRun::log() const {
  // If the file does not exist, this returns an empty string.
  return readFile(folder_ + "/log/touch.log");
}

std::string ProgramRun::output() const {
  return readFile(folder_ + "/output.txt");
}

}  // namespace vt::e2e
