#pragma once

#include "platform/processes.h"

namespace vt {

// Child processes through posix_spawn: no shell is ever involved.
class PosixProcesses : public Processes {
 public:
  std::optional<int> launch(const std::string& program,
                            const std::vector<std::string>& arguments) override;
  ProcessResult run(const std::string& program, const std::vector<std::string>& arguments) override;
  int currentPid() const override;
};

}  // namespace vt
