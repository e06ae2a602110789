#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vt {

// The running application as a whole: where it is installed, what its bundle says about it, and
// ending or raising it.
class Application {
 public:
  virtual ~Application() = default;
  // The folder of the running application's bundle, which an update replaces; absent when the
  // program does not run from one.
  virtual std::optional<std::string> bundlePath() const = 0;
  // A string value of the bundle's information ("CFBundleShortVersionString",
  // "CFBundleVersion"); absent when the key is missing or its value is not a string.
  virtual std::optional<std::string> infoString(const std::string& key) const = 0;
  // The command line that starts the application installed at `bundle`.
  virtual std::vector<std::string> launchCommand(const std::string& bundle) const = 0;
  // Ends the program normally once the current main-queue task is done.
  virtual void terminate() = 0;
  // Brings the program to the front, ignoring other applications.
  virtual void activate() = 0;
};

}  // namespace vt
