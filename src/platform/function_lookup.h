#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vt {

// Private platform calls looked up by name at run time (the Dock's notification call, the
// window-server connection property). A call that is not there comes back empty, and callers
// fall back as their behaviour says.
class FunctionLookup {
 public:
  using Function = std::function<bool(const std::vector<std::string>& arguments)>;

  // The Dock's private call for its desktop commands; desktops without a Dock may answer it with
  // their own commands.
  static constexpr const char* kDockNotificationCall = "CoreDockSendNotification";

  virtual ~FunctionLookup() = default;
  virtual Function lookup(const std::string& name) = 0;
};

}  // namespace vt
