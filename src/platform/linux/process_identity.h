#pragma once

#include <cstdint>
#include <optional>

namespace vt {

// A running process told apart from a later one that reuses its id: the id and the time it
// started (from /proc). Any thread.
class ProcessIdentity {
 public:
  explicit ProcessIdentity(int pid);
  int pid() const { return pid_; }
  // The process is gone, a zombie, or its id now belongs to a newer process.
  bool isTerminated() const;

 private:
  int pid_;
  std::optional<std::uint64_t> startTime_;  // clock ticks after boot
};

}  // namespace vt
