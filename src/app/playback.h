#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/touch_source.h"

namespace vt {

class Clock;
struct CommandLine;
class DesktopBackend;
class UserInput;

// `velkintouch --play FILE [--evemu [--device DESC]]`: a recorded session read through once at
// launch and then again as it plays (a recording in the replay format is never held whole), which
// stands in for the touchpads, its pointer, click and key lines worked on the desktop
// the program runs on: through XTest on an X display, through KWin's fake input on Plasma with
// Wayland (no X server needed). (Kept apart from the program's entry, whose toolkit headers have
// names of their own for key presses.)
class Playback {
 public:
  // The session `--play FILE` asks for, with `--evemu` and `--device DESC`: nothing without
  // `--play`; the exit status the program ends with when the recording cannot be read, with its
  // words (as the replay tool prints them) on standard error.
  static std::optional<int> fromCommandLine(const CommandLine& line,
                                            std::unique_ptr<Playback>& playback);
  // The session, or the words of what is wrong with it, as the replay tool prints them.
  static std::variant<std::unique_ptr<Playback>, std::string> read(
      const std::string& path, bool evemu, const std::optional<std::string>& devicePath);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // The touch source that plays the session, made once, with a connection of its own to the
  // desktop `desktop` runs on for the user's input; none, with `failure` saying why, when that
  // desktop does not take it. `finished` is called after the last line. The clock and the queue
  // outlive the playback; on KWin the back end gives the primary screen's place while the
  // recording plays. Nothing else is shared, so the playback may outlive the program's other
  // services.
  TouchSource* source(const Clock& clock, MainQueue& queue, const DesktopBackend& desktop,
                      std::function<void()> finished, std::string* failure);

  // `--stay`: the program keeps running after the last line.
  bool stays() const { return stay_; }
  // What the program ends with once the playing is over: 0, or 2 when a line that could not be
  // read ended it (input read only as it plays, or a file changed since it was read through).
  int exitStatus() const;

 private:
  struct Parts;
  explicit Playback(std::unique_ptr<Parts> parts);
  std::unique_ptr<UserInput> userInput(const DesktopBackend& desktop, std::string* failure);
  std::unique_ptr<Parts> parts_;
  bool stay_ = false;
};

}  // namespace vt
