#include "app/command_line.h"

#include <cstddef>
#include <utility>

namespace vt {
namespace {

using Flag = bool CommandLine::*;
using Value = std::optional<std::string> CommandLine::*;

struct FlagOption {
  const char* name;
  Flag member;
};

constexpr FlagOption kFlags[] = {
    {"--help", &CommandLine::help},       {"-h", &CommandLine::help},
    {"--version", &CommandLine::version}, {"--settings", &CommandLine::settings},
    {"--evemu", &CommandLine::evemu},     {"--stay", &CommandLine::stay},
};

struct ValueOption {
  const char* name;
  const char* what;  // the value's name in the usage
  Value member;
};

constexpr ValueOption kValues[] = {
    {"--record", "FILE", &CommandLine::record},
    {"--play", "FILE", &CommandLine::play},
    {"--device", "DESC", &CommandLine::device},
};

template <typename Option, std::size_t n>
const Option* find(const Option (&table)[n], const std::string& name) {
  for (const Option& option : table)
    if (name == option.name) return &option;
  return nullptr;
}

bool looksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

// What the options of `--play` need, once every word is read.
std::optional<std::string> misplaced(const CommandLine& line) {
  if (line.device && !line.evemu) return "--device needs --evemu";
  if (!line.play) {
    if (line.evemu) return "--evemu needs --play";
    if (line.stay) return "--stay needs --play";
  }
  return std::nullopt;
}

}  // namespace

const char* const CommandLine::kUsage =
    "usage: velkintouch [--settings] [--record FILE]\n"
    "       velkintouch --play FILE [--evemu [--device DESC]] [--stay] [--record FILE]\n"
    "       velkintouch --help | --version\n"
    "\n"
    "Draw letters with two fingers on the touchpad to run their actions; hold and slide to move\n"
    "or resize a window. Runs in the status bar; a second launch opens the running copy's\n"
    "settings.\n"
    "\n"
    "  --settings       open the settings window at start\n"
    "  --record FILE    also write every touchpad frame and key press to FILE (mode 600); it\n"
    "                   holds what is typed meanwhile\n"
    "  --play FILE      play a recorded session (\"-\": standard input) as the touchpad, working\n"
    "                   its pointer, click and key lines on the desktop; quits a second after\n"
    "                   its last line\n"
    "  --evemu          FILE is a touchpad capture (evemu, ChromiumOS or evtest)\n"
    "  --device DESC    the capture's device description, in a file of its own\n"
    "  --stay           keep running after the recording's last line\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "Exit status: 0 when done, 1 when the program cannot run on this desktop, 2 for a wrong\n"
    "command line or a recording that cannot be read.\n";

std::variant<CommandLine, std::string> CommandLine::parse(const std::vector<std::string>& words) {
  CommandLine line;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string name = words[i];
    std::optional<std::string> attached;
    if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
      attached = name.substr(equals + 1);
      name.resize(equals);
    }
    if (const FlagOption* flag = find(kFlags, name)) {
      if (attached) return name + " takes no value";
      line.*(flag->member) = true;
      if (line.help || line.version) return line;
      continue;
    }
    const ValueOption* option = find(kValues, name);
    if (!option) return (looksLikeOption(name) ? "unknown option " : "unexpected word ") + name;
    if (!attached && i + 1 < words.size() && !looksLikeOption(words[i + 1])) attached = words[++i];
    if (!attached || attached->empty()) return name + " needs a " + option->what;
    if (line.*(option->member)) return name + " is given twice";
    line.*(option->member) = std::move(attached);
  }
  if (auto why = misplaced(line)) return *why;
  return line;
}

}  // namespace vt
