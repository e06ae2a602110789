/*
 * Simulated defaults are held in a map, process launches and runs are answered from test scripts,
 * and private-call lookups return recording callables.
 */
#include "platform/sim/sim_services.h"

#include <algorithm>

namespace vt {

std::optional<std::string> SimUserDefaults::string(const std::string& key) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void SimUserDefaults::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

void SimUserDefaults::remove(const std::string& key) {
  values_.erase(key);
}

std::string joinedCommandLine(const std::string& program,
                              const std::vector<std::string>& arguments) {
  std::string line = program;
  for (const auto& argument : arguments) line += " " + argument;
  return line;
}

std::optional<int> SimProcesses::launch(const std::string& program,
                                        const std::vector<std::string>& arguments) {
  // A listed program fails before anything is recorded and uses no pid; the others get 5000, 5001,
  // ... in launch order.
  if (std::find(failing_.begin(), failing_.end(), program) != failing_.end()) return std::nullopt;
  record_.add("run " + joinedCommandLine(program, arguments));
  return nextPid_++;
}

ProcessResult SimProcesses::run(const std::string& program,
                                const std::vector<std::string>& arguments) {
  record_.add("run " + joinedCommandLine(program, arguments));
  // A responder set for the program wins over a fixed scripted result; with neither, the answer is
  // a default ProcessResult.
  if (auto responder = responders_.find(program); responder != responders_.end())
    return responder->second(arguments);
  auto found = scripted_.find(program);
  if (found == scripted_.end()) return {};
  return found->second;
}

FunctionLookup::Function SimFunctionLookup::lookup(const std::string& name) {
  // Every lookup is counted, including lookups of names not provided, which get an empty Function.
  ++lookups_[name];
  auto found = provided_.find(name);
  if (found == provided_.end()) return {};
  bool result = found->second;
  // The Dock's notification call reads better in the record under a word of its own.
  std::string line = name == kDockNotificationCall ? "dock" : "call " + name;
  // The callable keeps the result from this lookup and refers back to this object, so later
  // provide calls do not change it and it must not outlive the lookup.
  return [this, line, result](const std::vector<std::string>& arguments) {
    record_.add(joinedCommandLine(line, arguments));
    return result;
  };
}

int SimFunctionLookup::lookups(const std::string& name) const {
  auto found = lookups_.find(name);
  return found == lookups_.end() ? 0 : found->second;
}

}  // namespace vt
