#include "platform/linux/x11_running_applications.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_windows.h"

namespace vt {

std::string applicationClass(const std::string& instanceName, const std::string& className) {
  return className.empty() ? instanceName : className;
}

// --- one application ---

X11RunningApplication::X11RunningApplication(X11Connection& connection, int pid,
                                             std::string windowClass)
    : connection_(connection), pid_(pid), windowClass_(std::move(windowClass)), identity_(pid) {}

std::optional<std::string> X11RunningApplication::bundleIdentifier() const {
  if (windowClass_.empty()) return std::nullopt;
  return windowClass_;
}

std::optional<std::string> X11RunningApplication::bundlePath() const {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/" + std::to_string(pid_) + "/exe", error);
  if (error) return std::nullopt;
  return path.string();
}

bool X11RunningApplication::isActive() const {
  X11Windows windows(connection_);
  std::optional<X11Window> active = windows.activeWindow();
  return active && windows.pidOf(*active) == pid_;
}

bool X11RunningApplication::isHidden() const {
  X11Windows windows(connection_);
  std::vector<X11Window> owned = windows.windowsOfPid(pid_);
  return !owned.empty() && std::all_of(owned.begin(), owned.end(), [&](X11Window window) {
    auto states = windows.states(window);
    return windows.isIconic(window) || (states && states->hidden);
  });
}

bool X11RunningApplication::isTerminated() const {
  return identity_.isTerminated();
}

bool X11RunningApplication::activate() {
  X11Windows windows(connection_);
  std::vector<X11Window> owned = windows.windowsOfPid(pid_);
  return !owned.empty() && windows.activate(owned.front());
}

bool X11RunningApplication::hide() {
  X11Windows windows(connection_);
  std::vector<X11Window> owned = windows.windowsOfPid(pid_);
  bool hidden = false;
  for (X11Window window : owned) {
    if (windows.isIconic(window) || windows.iconify(window)) hidden = true;
  }
  return hidden;
}

// --- the list ---

X11RunningApplications::X11RunningApplications(X11Connection& connection)
    : connection_(connection) {}

RunningApp X11RunningApplications::applicationFor(int pid, const std::string& windowClass) {
  auto known = known_.find(pid);
  if (known != known_.end() && !known->second->isTerminated()) return known->second;
  auto application = std::make_shared<X11RunningApplication>(connection_, pid, windowClass);
  known_[pid] = application;
  return application;
}

std::vector<RunningApp> X11RunningApplications::runningApplications() {
  X11Windows windows(connection_);
  std::vector<RunningApp> applications;
  std::set<int> listed;
  for (const X11WindowInfo& info : windows.windowList()) {
    if (info.pid <= 0 || !listed.insert(info.pid).second) continue;
    applications.push_back(
        applicationFor(info.pid, applicationClass(info.instanceName, info.className)));
  }
  // Applications without windows are no longer running as far as X11 can tell.
  std::erase_if(known_, [&](const auto& entry) { return !listed.contains(entry.first); });
  return applications;
}

RunningApp X11RunningApplications::frontmostApplication() {
  X11Windows windows(connection_);
  std::optional<X11Window> active = windows.activeWindow();
  std::optional<int> pid = active ? windows.pidOf(*active) : std::nullopt;
  if (!pid) return nullptr;
  auto [instanceName, className] = windows.windowClass(*active);
  return applicationFor(*pid, applicationClass(instanceName, className));
}

RunningApp X11RunningApplications::runningApplication(int pid) {
  X11Windows windows(connection_);
  std::vector<X11Window> owned = windows.windowsOfPid(pid);
  if (owned.empty()) return nullptr;
  auto [instanceName, className] = windows.windowClass(owned.front());
  return applicationFor(pid, applicationClass(instanceName, className));
}

}  // namespace vt
