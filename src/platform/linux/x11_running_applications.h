#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/process_identity.h"
#include "platform/linux/x11_types.h"
#include "platform/workspace.h"

namespace vt {

class X11Connection;

// A process with managed windows on the display, as the workspace reports running
// applications. Its identifier is the class part of its windows' WM_CLASS (the instance part
// when the class is empty), which is what desktop entries name in StartupWMClass; its name is
// the same text, and its path the program the process runs (/proc/<pid>/exe).
//
// Main thread, except `isTerminated`, which any thread may ask: it reads /proc only. A process
// counts as terminated once it is gone, a zombie, or its process id belongs to a newer process.
class X11RunningApplication : public RunningApplication {
 public:
  // `connection` is the main thread's and outlives the object.
  X11RunningApplication(X11Connection& connection, int pid, std::string windowClass);

  std::optional<std::string> bundleIdentifier() const override;
  int processIdentifier() const override { return pid_; }
  std::string localizedName() const override { return windowClass_; }
  std::optional<std::string> bundlePath() const override;
  // It owns the active window.
  bool isActive() const override;
  // It has windows and every one of them is minimized.
  bool isHidden() const override;
  bool isTerminated() const override;
  // Asks the manager to activate its front window (_NET_ACTIVE_WINDOW), which also brings a
  // minimized one back; false without a window.
  bool activate() override;
  // Minimizes every window it has; false without a window.
  bool hide() override;

  const std::string& windowClass() const { return windowClass_; }

 private:
  X11Connection& connection_;
  const int pid_;
  const std::string windowClass_;
  const ProcessIdentity identity_;
};

// The running-application part of the workspace on X11: the processes that have managed
// windows (_NET_CLIENT_LIST with _NET_WM_PID, on any desktop, minimized or not). Windows that
// do not name their process (no _NET_WM_PID) belong to no application. Asking again for the
// same process gives the same object while it runs. Main thread.
class X11RunningApplications {
 public:
  // `connection` is the main thread's and outlives this and every application it hands out.
  explicit X11RunningApplications(X11Connection& connection);

  // Every application, ordered by its frontmost window, front to back.
  std::vector<RunningApp> runningApplications();
  // The application that owns the active window; none when no window is active or it names
  // no process.
  RunningApp frontmostApplication();
  // The application of that process; none when it has no managed window.
  RunningApp runningApplication(int pid);

 private:
  RunningApp applicationFor(int pid, const std::string& windowClass);

  X11Connection& connection_;
  std::map<int, std::shared_ptr<X11RunningApplication>> known_;
};

// The identifier the workspace gives the application of a window: the WM_CLASS class part, or
// the instance part when the class is empty.
std::string applicationClass(const std::string& instanceName, const std::string& className);

}  // namespace vt
