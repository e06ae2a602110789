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
  std::optional<std::string> line =
      readWholeFile("/proc/" + std::to_string(pid) + "/stat", readLimits::processStatus);
  if (!line) return std::nullopt;
  std::size_t nameEnd = line->rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::string_view rest = std::string_view(*line).substr(nameEnd + 1);
  ProcessStatus status;
  // The fields after the name, blank-separated: field 3 is the state, field 22 the start time.
  std::size_t at = rest.find_first_not_of(" \n");
  for (int field = 3; at != std::string_view::npos; ++field) {
    const std::size_t end = rest.find_first_of(" \n", at);
    const std::string_view text = rest.substr(at, end == std::string_view::npos ? end : end - at);
    if (field == 3) status.state = text.front();
    if (field == 22) {
      const char* last = text.data() + text.size();
      auto [stop, error] = std::from_chars(text.data(), last, status.startTime);
      if (error != std::errc() || stop != last) return std::nullopt;
      return status;
    }
    at = rest.find_first_not_of(" \n", end);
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
