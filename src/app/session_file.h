#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "touch/recording.h"

namespace vt {

// Which recorded session to read: a file in the replay format, or (with `evemu`) a touchpad
// capture (evemu, ChromiumOS or evtest), optionally with its device description in a file of its
// own. The path "-" reads standard input.
struct SessionFile {
  std::string path;
  bool evemu = false;
  std::optional<std::string> devicePath;
  LineReading reading = LineReading::shapedFirst;
};

// A reading error in the words both tools print: "line N: ..." where the error has a line.
std::string describe(const ParseError& error);

// The session's events, or what is wrong with it in words for the command line: "cannot read
// PATH", or "line N: ..." for the first line that could not be read. The replay tool and
// `velkintouch --play` print the same words after their own name.
std::variant<std::vector<RecordedEvent>, std::string> readSessionFile(const SessionFile& file);

}  // namespace vt
