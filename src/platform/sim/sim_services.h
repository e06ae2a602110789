#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/function_lookup.h"
#include "platform/main_queue.h"
#include "platform/processes.h"
#include "platform/sim/sim_record.h"
#include "platform/user_defaults.h"

namespace vt {

class SimUserDefaults : public UserDefaults {
 public:
  std::optional<std::string> string(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 private:
  std::map<std::string, std::string> values_;
};

// Runs background work at once on the caller's thread, so results reach the main queue in a
// fixed order.
class InlineWorkQueue : public WorkQueue {
 public:
  void async(Task task) override { task(); }
};

// Records every launch as "run <program> <arguments...>"; `run` answers from scripted results.
class SimProcesses : public Processes {
 public:
  explicit SimProcesses(SimRecord& record) : record_(record) {}
  std::optional<int> launch(const std::string& program,
                            const std::vector<std::string>& arguments) override;
  ProcessResult run(const std::string& program, const std::vector<std::string>& arguments) override;
  int currentPid() const override { return 1000; }

  // What `run` of `program` answers; an unscripted program cannot be started.
  void script(const std::string& program, ProcessResult result) { scripted_[program] = result; }
  // The same, with an answer that depends on the arguments (a tool with several commands).
  using Responder = std::function<ProcessResult(const std::vector<std::string>& arguments)>;
  void script(const std::string& program, Responder responder) {
    responders_[program] = std::move(responder);
  }
  // Programs listed here fail to launch.
  void failLaunchOf(const std::string& program) { failing_.push_back(program); }

 private:
  SimRecord& record_;
  std::map<std::string, ProcessResult> scripted_;
  std::map<std::string, Responder> responders_;
  std::vector<std::string> failing_;
  int nextPid_ = 5000;
};

// Private calls the simulated desktop offers; each call is recorded as "call <name> <args...>",
// the Dock's notification call as "dock <notification>".
class SimFunctionLookup : public FunctionLookup {
 public:
  explicit SimFunctionLookup(SimRecord& record) : record_(record) {}
  Function lookup(const std::string& name) override;
  void provide(const std::string& name, bool result = true) { provided_[name] = result; }
  void withdraw(const std::string& name) { provided_.erase(name); }
  int lookups(const std::string& name) const;

 private:
  SimRecord& record_;
  std::map<std::string, bool> provided_;
  std::map<std::string, int> lookups_;
};

std::string joinedCommandLine(const std::string& program,
                              const std::vector<std::string>& arguments);

}  // namespace vt
