#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt {

// One running application as the desktop's workspace reports it. The object stays valid after the
// application quits; `isTerminated` then turns true.
class RunningApplication {
 public:
  virtual ~RunningApplication() = default;
  virtual std::optional<std::string> bundleIdentifier() const = 0;
  virtual int processIdentifier() const = 0;
  virtual std::string localizedName() const = 0;
  // The location of the application's bundle, when it has one.
  virtual std::optional<std::string> bundlePath() const = 0;
  virtual bool isActive() const = 0;
  virtual bool isHidden() const = 0;
  // May be asked from any thread (the wait for a quitting application runs in the background).
  virtual bool isTerminated() const = 0;
  // Brings the application forward (no options: only its frontmost window is raised).
  virtual bool activate() = 0;
  virtual bool hide() = 0;
};

using RunningApp = std::shared_ptr<RunningApplication>;

// The desktop's workspace: running applications, activation, and opening applications, files
// and addresses with the user's default choices. Main thread only.
class Workspace {
 public:
  virtual ~Workspace() = default;

  // Every running application the workspace knows, in its order.
  virtual std::vector<RunningApp> runningApplications() = 0;
  // The application that receives key events; absent when none does.
  virtual RunningApp frontmostApplication() = 0;
  // The running application with that process id; absent when there is none.
  virtual RunningApp runningApplication(int pid) = 0;

  // The bundle identifier of the application bundle at `path`; absent when the bundle cannot be
  // read or has none.
  virtual std::optional<std::string> bundleIdentifier(const std::string& path) = 0;
  // This program's own bundle identifier (absent when it runs without one).
  virtual std::optional<std::string> ownBundleIdentifier() = 0;

  // Opens the application at `path`, bringing it forward when `activate` is set (a running
  // application is brought forward instead of started again). No completion is reported.
  virtual bool openApplication(const std::string& path, bool activate) = 0;
  // Opens a file with its default application.
  virtual bool openFile(const std::string& path) = 0;
  // Opens a web (or other) address with the application the user chose for its scheme.
  virtual bool openAddress(const std::string& address) = 0;
  // The location of the application that would open `address`; absent when there is none.
  virtual std::optional<std::string> applicationForAddress(const std::string& address) = 0;

  // The running applications with that bundle identifier (terminated ones may still be listed).
  std::vector<RunningApp> applicationsWithBundleIdentifier(const std::string& bundleIdentifier) {
    std::vector<RunningApp> found;
    for (auto& app : runningApplications())
      if (app && app->bundleIdentifier() == bundleIdentifier) found.push_back(app);
    return found;
  }
};

}  // namespace vt
