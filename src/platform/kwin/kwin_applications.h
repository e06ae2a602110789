#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/function_lookup.h"
#include "platform/kwin/kwin_state.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/process_identity.h"

namespace vt {

// A process with windows in KWin. Its identifier is what the window names as its desktop file
// (Wayland's application id), else its resource class; the workspace turns that into the
// desktop file id of its entry. Main thread, except `isTerminated` (reads /proc only).
class KWinRunningApplication : public RunningApplication {
 public:
  KWinRunningApplication(KWinConnection& connection, int pid, std::string identifier);

  std::optional<std::string> bundleIdentifier() const override;
  int processIdentifier() const override { return identity_.pid(); }
  std::string localizedName() const override { return identifier_; }
  std::optional<std::string> bundlePath() const override;
  bool isActive() const override;
  // It has windows and all are minimized.
  bool isHidden() const override;
  bool isTerminated() const override { return identity_.isTerminated(); }
  // Activates its front window (bringing a minimized one back); false without a window.
  bool activate() override;
  // Minimizes every window it has; false without a window.
  bool hide() override;

 private:
  KWinConnection& connection_;
  const ProcessIdentity identity_;
  const std::string identifier_;
};

// The running applications KWin's windows belong to, front to back. Asking again for the same
// process gives the same object while it runs.
class KWinRunningApplications : public RunningApplicationsSource {
 public:
  explicit KWinRunningApplications(KWinConnection& connection) : connection_(connection) {}
  std::vector<RunningApp> list() override;
  RunningApp frontmost() override;

 private:
  RunningApp applicationFor(const KWinWindow& window);

  KWinConnection& connection_;
  std::map<int, std::shared_ptr<KWinRunningApplication>> known_;
};

// The desktop commands KWin offers over D-Bus: showing the desktop toggles KWin's own
// "show desktop". Every other command is answered "not done", so the key combination is posted.
class KWinDesktopCommands : public FunctionLookup {
 public:
  Function lookup(const std::string& name) override;
};

}  // namespace vt
