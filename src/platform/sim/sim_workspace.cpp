/*
 * Implements the simulated desktop that tests drive. Running applications keep a reference to
 * their workspace, which supplies the frontmost pid, the virtual clock and the shared record. Each
 * activation, hide, launch or open request is appended to that record before its outcome is
 * decided, so tests see refused requests too. The window list builds entries with the same keys
 * the windowinfo readers parse.
 */
#include "platform/sim/sim_workspace.h"

#include <algorithm>

namespace vt {

SimRunningApplication::SimRunningApplication(SimWorkspace& workspace, int pid,
                                             std::optional<std::string> bundleId, std::string name,
                                             std::optional<std::string> path)
    : workspace_(workspace),
      pid_(pid),
      bundleId_(std::move(bundleId)),
      name_(std::move(name)),
      path_(std::move(path)) {}

// Active means both not terminated and holding the frontmost pid, so an application that quits
// stops being active without the frontmost pid changing.
bool SimRunningApplication::isActive() const {
  return !isTerminated() && workspace_.frontmostPid() == pid_;
}

// With terminateAt(5), this is false at virtual time 4.9 and true from 5.0 on.
bool SimRunningApplication::isTerminated() const {
  return terminated_ || (terminateAt_ && workspace_.clock().now() >= *terminateAt_);
}

bool SimRunningApplication::activate() {
  workspace_.record().add("activate " + name_);
  // A refused activation leaves both the hidden flag and the frontmost pid unchanged.
  if (isTerminated() || ignoresActivation_) return false;
  hidden_ = false;
  workspace_.setFrontmost(pid_);
  return true;
}

bool SimRunningApplication::hide() {
  workspace_.record().add("hide " + name_);
  if (isTerminated()) return false;
  hidden_ = true;
  // Hiding the frontmost application leaves no application frontmost, rather than passing the
  // front to another one.
  if (workspace_.frontmostPid() == pid_) workspace_.setFrontmost(0);
  return true;
}

std::vector<RunningApp> SimWorkspace::runningApplications() {
  return {apps_.begin(), apps_.end()};
}

RunningApp SimWorkspace::frontmostApplication() {
  // A stale frontmost pid of a terminated application yields nullptr here.
  for (auto& app : apps_)
    if (app->processIdentifier() == frontmostPid_ && !app->isTerminated()) return app;
  return nullptr;
}

RunningApp SimWorkspace::runningApplication(int pid) {
  for (auto& app : apps_)
    if (app->processIdentifier() == pid && !app->isTerminated()) return app;
  return nullptr;
}

std::optional<std::string> SimWorkspace::bundleIdentifier(const std::string& path) {
  for (auto& [bundlePath, id] : bundles_)
    if (bundlePath == path) return id;
  return std::nullopt;
}

bool SimWorkspace::openApplication(const std::string& path, bool activate) {
  record_.add("launch " + path);
  // Nothing is ever started. With activation, the first live application whose bundle path matches
  // becomes frontmost; with no match, the frontmost pid stays as it was.
  if (!activate) return true;
  for (auto& app : apps_)
    if (app->bundlePath() == path && !app->isTerminated()) {
      frontmostPid_ = app->processIdentifier();
      break;
    }
  return true;
}

bool SimWorkspace::openFile(const std::string& path) {
  record_.add("open " + path);
  return true;
}

bool SimWorkspace::openAddress(const std::string& address) {
  record_.add("open " + address);
  return true;
}

std::optional<std::string> SimWorkspace::applicationForAddress(const std::string& address) {
  lastAddressAsked_ = address;
  return defaultBrowser_;
}

std::shared_ptr<SimRunningApplication> SimWorkspace::addApplication(
    int pid, std::optional<std::string> bundleId, std::string name,
    std::optional<std::string> path) {
  // `bundleId` is passed here without being moved, so it is still available to addBundle below.
  auto app = std::make_shared<SimRunningApplication>(*this, pid, bundleId, std::move(name), path);
  apps_.push_back(app);
  // The first registration of a path wins, so an explicit addBundle made earlier is not
  // overridden.
  if (path && bundleId && !this->bundleIdentifier(*path)) addBundle(*path, bundleId);
  return app;
}

void SimWorkspace::addBundle(const std::string& path, std::optional<std::string> bundleId) {
  bundles_.emplace_back(path, std::move(bundleId));
}

WindowInfo SimWindowList::entry(int pid, Rect bounds, int layer) {
  return WindowInfo{{windowinfo::kOwnerPID, pid},
                    {windowinfo::kLayer, layer},
                    {windowinfo::kBounds,
                     {{windowinfo::kX, bounds.minX()},
                      {windowinfo::kY, bounds.minY()},
                      {windowinfo::kWidth, bounds.size.width},
                      {windowinfo::kHeight, bounds.size.height}}}};
}

void SimWindowList::removeWindowsOf(int pid) {
  // An entry whose owner PID is missing or malformed reads as absent, never equals `pid`, and is
  // kept.
  std::erase_if(windows_, [pid](const WindowInfo& window) {
    return windowinfo::integer<int>(window, windowinfo::kOwnerPID) == pid;
  });
}

}  // namespace vt
