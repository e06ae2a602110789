#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vt {

struct ProcessResult {
  int exitCode = -1;   // -1 when the program could not be started or did not exit normally
  std::string output;  // standard output and standard error, in the order written
};

// Child processes, always started from an argument list and never through a shell string.
class Processes {
 public:
  virtual ~Processes() = default;
  // Starts `program` and returns its process id without waiting; absent when it cannot start.
  virtual std::optional<int> launch(const std::string& program,
                                    const std::vector<std::string>& arguments) = 0;
  // Runs `program` to completion (call it off the main thread) and returns its exit and output.
  virtual ProcessResult run(const std::string& program,
                            const std::vector<std::string>& arguments) = 0;
  virtual int currentPid() const = 0;
};

}  // namespace vt
