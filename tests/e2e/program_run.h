#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/char_action.h"
#include "hand.h"

namespace vt::e2e {

// One run of the real program, `velkintouch --play`, on the test display, in a folder of its own
// (made private with mkdtemp): the configuration folder ($XDG_CONFIG_HOME), the runtime folder
// (its single-instance socket; the desktop's own sockets stay where they are), HOME, the recording,
// the program's output, and its diagnostic log touch.log, which the "projectPath" user default
// points at.
class ProgramRun {
 public:
  ProgramRun();
  // Kills the program if it still runs and removes the folder.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The bindings the program starts with, written as the settings window would; without this
  // the defaults apply.
  void bind(std::vector<CharAction> actions);
  // Runs the program from `path` instead of the build's own.
  void useProgram(std::string path) { program_ = std::move(path); }
  // Puts the variable in the program's environment, over the test's own.
  void setVariable(const std::string& name, const std::string& value);
  // Starts the program playing what `hand` did; false when it could not be started.
  bool play(const Hand& hand, const std::vector<std::string>& extraArguments = {}) {
    return play(hand.recording(), extraArguments);
  }
  // The same with the recording's text.
  bool play(const std::string& recording, const std::vector<std::string>& extraArguments = {});
  bool running();
  // Waits (at most `seconds`) for the program to end; its exit status, or none when it did not
  // end in time or was killed by a signal.
  std::optional<int> waitForExit(double seconds);
  // Ends it now (SIGTERM, then SIGKILL after 2 s).
  void stop();
  // Sends it the signals `sent` in turn, each after the one before has made it say it quits (or it
  // has ended), so that the later ones come while it cleans up.
  void send(const std::vector<int>& sent);
  // The signal that ended it, once it has ended of one; 0 otherwise.
  int endedBy() const { return endedBy_; }

  std::string log() const;     // touch.log
  std::string output() const;  // what it wrote to standard output and error
  const std::string& folder() const { return folder_; }
  // Its single-instance socket, there while it runs.
  std::string socket() const { return folder_ + "/run/velkintouch.socket"; }

 private:
  std::string folder_;
  std::string configFolder_;
  std::string program_ = VELKIN_PROGRAM;
  std::vector<std::pair<std::string, std::string>> variables_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  int endedBy_ = 0;
};

}  // namespace vt::e2e
