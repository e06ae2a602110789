/*
 * Wraps a window-system source so each running application it reports carries the identifier the
 * workspace uses. list and frontmost fetch from that source, read the installed entries and pass
 * each application through named, which picks the identifier and wraps the original in
 * IdentifiedApplication. X11ApplicationsSource is the plain source, forwarding to the X11 layer.
 */
#include "platform/linux/xdg_running_applications.h"

#include "platform/linux/x11_running_applications.h"
#include "platform/linux/xdg_applications.h"

namespace vt {
namespace {

// A running application under the identifier the workspace uses; everything else is the window
// system's.
class IdentifiedApplication : public RunningApplication {
 public:
  IdentifiedApplication(RunningApp app, std::optional<std::string> identifier)
      : app_(std::move(app)), identifier_(std::move(identifier)) {}

  // Only the identifier is replaced; every other query and action goes to the wrapped application.
  std::optional<std::string> bundleIdentifier() const override { return identifier_; }
  int processIdentifier() const override { return app_->processIdentifier(); }
  std::string localizedName() const override { return app_->localizedName(); }
  std::optional<std::string> bundlePath() const override { return app_->bundlePath(); }
  bool isActive() const override { return app_->isActive(); }
  bool isHidden() const override { return app_->isHidden(); }
  bool isTerminated() const override { return app_->isTerminated(); }
  bool activate() override { return app_->activate(); }
  bool hide() override { return app_->hide(); }

 private:
  RunningApp app_;
  std::optional<std::string> identifier_;
};

}  // namespace

XdgRunningApplications::XdgRunningApplications(RunningApplicationsSource& windowSystem,
                                               const XdgApplications& applications, int ownPid,
                                               std::string ownIdentifier)
    : windowSystem_(windowSystem),
      applications_(applications),
      ownPid_(ownPid),
      ownIdentifier_(std::move(ownIdentifier)) {}

RunningApp XdgRunningApplications::named(const RunningApp& app,
                                         const std::vector<InstalledApplication>& installed) {
  std::optional<std::string> identifier = app->bundleIdentifier();
  // The own process is matched by pid first, so it gets ownIdentifier_ even when it has no class
  // or an entry names its class.
  if (app->processIdentifier() == ownPid_) {
    identifier = ownIdentifier_;
  } else if (identifier) {
    // Example: a class "Foo" with an entry whose StartupWMClass is "foo" becomes that entry's id.
    // With no match the class is kept, and an application without a class keeps none.
    if (const auto* entry = XdgApplications::withWindowClass(installed, *identifier))
      identifier = entry->id;
  }
  return std::make_shared<IdentifiedApplication>(app, std::move(identifier));
}

std::vector<RunningApp> XdgRunningApplications::list() {
  std::vector<RunningApp> running = windowSystem_.list();
  // When nothing is running, the desktop files are not read at all.
  if (running.empty()) return running;
  auto installed = applications_.all();  // read once for every window class
  std::vector<RunningApp> result;
  for (auto& app : running)
    if (app) result.push_back(named(app, installed));
  return result;
}

RunningApp XdgRunningApplications::frontmost() {
  RunningApp front = windowSystem_.frontmost();
  // Each call reads every desktop file again, just for the single frontmost application.
  return front ? named(front, applications_.all()) : nullptr;
}

std::vector<RunningApp> X11ApplicationsSource::list() {
  return applications_.runningApplications();
}

RunningApp X11ApplicationsSource::frontmost() {
  return applications_.frontmostApplication();
}

}  // namespace vt
