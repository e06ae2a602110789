#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/geometry.h"
#include "platform/sim/sim_record.h"
#include "platform/window_list.h"
#include "platform/workspace.h"

namespace vt {

class SimWorkspace;

// A running application of the simulated desktop. Tests make it quit now or at a later virtual
// time (an application that quits after saving, or never).
class SimRunningApplication : public RunningApplication {
 public:
  SimRunningApplication(SimWorkspace& workspace, int pid, std::optional<std::string> bundleId,
                        std::string name, std::optional<std::string> path);

  std::optional<std::string> bundleIdentifier() const override { return bundleId_; }
  int processIdentifier() const override { return pid_; }
  std::string localizedName() const override { return name_; }
  std::optional<std::string> bundlePath() const override { return path_; }
  bool isActive() const override;
  bool isHidden() const override { return hidden_; }
  bool isTerminated() const override;
  bool activate() override;
  bool hide() override;

  void terminate() { terminated_ = true; }
  // Quits once the virtual clock reaches `time`.
  void terminateAt(double time) { terminateAt_ = time; }
  // Activation requests are recorded but do not bring it forward.
  void setIgnoresActivation(bool ignores) { ignoresActivation_ = ignores; }

 private:
  SimWorkspace& workspace_;
  int pid_;
  std::optional<std::string> bundleId_;
  std::string name_;
  std::optional<std::string> path_;
  bool hidden_ = false;
  bool terminated_ = false;
  std::optional<double> terminateAt_;
  bool ignoresActivation_ = false;
};

// The simulated workspace. Recorded effects:
//   "activate <name>", "hide <name>"  asked of a running application
//   "launch <path>"                   an application opened with activation
//   "open <target>"                   a file or an address opened with its default application
class SimWorkspace : public Workspace {
 public:
  SimWorkspace(SimRecord& record, const Clock& clock) : record_(record), clock_(clock) {}

  std::vector<RunningApp> runningApplications() override;
  RunningApp frontmostApplication() override;
  RunningApp runningApplication(int pid) override;
  std::optional<std::string> bundleIdentifier(const std::string& path) override;
  std::optional<std::string> ownBundleIdentifier() override { return ownBundleId_; }
  bool openApplication(const std::string& path, bool activate) override;
  bool openFile(const std::string& path) override;
  bool openAddress(const std::string& address) override;
  std::optional<std::string> applicationForAddress(const std::string& address) override;

  // --- building the desktop ---

  // A running application (not frontmost until `setFrontmost`). Its bundle becomes readable
  // when it has a path and an identifier.
  std::shared_ptr<SimRunningApplication> addApplication(
      int pid, std::optional<std::string> bundleId, std::string name,
      std::optional<std::string> path = std::nullopt);
  // 0 for no frontmost application.
  void setFrontmost(int pid) { frontmostPid_ = pid; }
  int frontmostPid() const { return frontmostPid_; }
  // An application bundle on disk: its identifier is read from here (absent: unreadable).
  void addBundle(const std::string& path, std::optional<std::string> bundleId);
  void setDefaultApplicationForAddresses(std::optional<std::string> path) {
    defaultBrowser_ = std::move(path);
  }
  void setOwnBundleIdentifier(std::optional<std::string> id) { ownBundleId_ = std::move(id); }
  const Clock& clock() const { return clock_; }
  SimRecord& record() { return record_; }
  // The address last passed to `applicationForAddress`.
  const std::string& lastAddressAsked() const { return lastAddressAsked_; }

 private:
  SimRecord& record_;
  const Clock& clock_;
  std::vector<std::shared_ptr<SimRunningApplication>> apps_;
  std::vector<std::pair<std::string, std::optional<std::string>>> bundles_;
  int frontmostPid_ = 0;
  std::optional<std::string> defaultBrowser_;
  std::optional<std::string> ownBundleId_ = "com.velkin.VelkinTouch";
  std::string lastAddressAsked_;
};

// The simulated window server's window list, front to back. Entries are dictionaries, so tests
// can also hand in malformed ones.
class SimWindowList : public WindowList {
 public:
  std::vector<WindowInfo> onScreenWindows() override {
    ++reads_;
    return windows_;
  }

  // A window entry with owner, layer and bounds (accessibility space).
  static WindowInfo entry(int pid, Rect bounds, int layer = 0);
  // Adds behind the windows already listed.
  void add(int pid, Rect bounds, int layer = 0) { windows_.push_back(entry(pid, bounds, layer)); }
  void addInFront(int pid, Rect bounds, int layer = 0) {
    windows_.insert(windows_.begin(), entry(pid, bounds, layer));
  }
  void setWindows(std::vector<WindowInfo> windows) { windows_ = std::move(windows); }
  void removeWindowsOf(int pid);
  int reads() const { return reads_; }

 private:
  std::vector<WindowInfo> windows_;
  int reads_ = 0;
};

}  // namespace vt
