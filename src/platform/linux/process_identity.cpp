#include "platform/linux/process_identity.h"

#include <signal.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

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
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(nameEnd + 1));
  ProcessStatus status;
  fields >> status.state;
  std::string skipped;
  for (int field = 4; field < 22; ++field) fields >> skipped;
  fields >> status.startTime;
  if (!fields) return std::nullopt;
  return status;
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
