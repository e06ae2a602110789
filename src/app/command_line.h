#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vt {

// What the program was asked to do, read whole before anything starts (no toolkit, no display,
// no single-instance claim), so that a wrong word ends it at once and `--help` works anywhere.
struct CommandLine {
  bool help = false;                  // -h, --help
  bool version = false;               // --version
  bool settings = false;              // --settings: the settings window opens at start
  std::optional<std::string> record;  // --record FILE
  std::optional<std::string> play;    // --play FILE
  bool evemu = false;                 // --evemu: FILE is a touchpad capture
  std::optional<std::string> device;  // --device DESC: the capture's device description
  bool stay = false;                  // --stay: running on after the recording's last line

  // Reads the words after the program's name, in order; `--help` or `--version` ends the
  // reading there, as with the GNU tools. A value follows its option as the next word or after
  // "=" (`--play=FILE`); a next word that looks like an option is no value ("-" is: standard
  // input). Otherwise what is wrong, in one line for the user ("unknown option --x").
  static std::variant<CommandLine, std::string> parse(const std::vector<std::string>& words);

  // Every option with a line about it, for `--help` and after a wrong word.
  static const char* const kUsage;
};

}  // namespace vt
