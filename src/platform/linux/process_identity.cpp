#include "platform/linux/process_identity.h"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/posix/whole_file.h"

namespace vt {
namespace {

struct ProcessStatus {
  char state = '?';
  std::uint64_t startTime = 0;  // clock ticks after boot
};

// The process's line in /proc: its state (field 3) and start time (field 22). The name in
// field 2 may hold spaces and parentheses, so the fields are counted from its closing one.
std::optional<ProcessStatus> processStatus(int pid) {
  if (pid <= 0) return std::nullopt;
  std::optional<std::string> line = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
  if (!line) return std::nullopt;
  std::size_t nameEnd = line->rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(*line).substr(nameEnd + 1);
  ProcessStatus status;
  // Fields after the name, separated by single spaces: field 3 is the state, field 22 the start.
  int field = 2;
  while (!rest.empty()) {
    if (rest.front() == ' ') {
      rest.remove_prefix(1);
      continue;
    }
    std::size_t length = rest.find_first_of(" \n");
    std::string_view text = rest.substr(0, length);
    ++field;
    if (field == 3) status.state = text.front();
    if (field == 22) {
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), status.startTime);
      if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
      return status;
    }
    if (length == std::string_view::npos) break;
    rest.remove_prefix(length + 1);
    if (!rest.empty() && rest.front() == '\n') break;
  }
  return std::nullopt;
}

}  // namespace

ProcessIdentity::ProcessIdentity(int pid) : pid_(pid) {
  if (auto status = processStatus(pid)) startTime_ = status->startTime;
}

bool ProcessIdentity::isTerminated() const {
  if (!startTime_) {
    // Without /proc: only whether the process id is still taken.
    return pid_ <= 0 || (kill(pid_, 0) != 0 && errno == ESRCH);
  }
  std::optional<ProcessStatus> status = processStatus(pid_);
  return !status || status->state == 'Z' || status->state == 'X' ||
         status->startTime != *startTime_;
}

}  // namespace vt
