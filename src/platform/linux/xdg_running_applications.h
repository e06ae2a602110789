#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_workspace.h"

namespace vt {

class X11RunningApplications;
class XdgApplications;
struct InstalledApplication;

// The window system's running applications as the workspace names them: X11 knows an
// application by its window class ("Google-chrome", "Gnome-terminal"), the workspace by the
// desktop file id of its entry ("google-chrome.desktop", "org.gnome.Terminal.desktop"). Each
// class is turned into the id of the entry whose StartupWMClass names it, else of the entry whose
// id is the class; a class no entry answers to stays as it is. This program's own process gets
// its own identifier.
class XdgRunningApplications : public RunningApplicationsSource {
 public:
  XdgRunningApplications(RunningApplicationsSource& windowSystem,
                         const XdgApplications& applications, int ownPid,
                         std::string ownIdentifier = LinuxWorkspace::kOwnIdentifier);

  std::vector<RunningApp> list() override;
  RunningApp frontmost() override;

 private:
  RunningApp named(const RunningApp& app, const std::vector<InstalledApplication>& installed);

  RunningApplicationsSource& windowSystem_;
  const XdgApplications& applications_;
  int ownPid_;
  std::string ownIdentifier_;
};

// The X11 layer's running applications as a source (identified by window class).
class X11ApplicationsSource : public RunningApplicationsSource {
 public:
  explicit X11ApplicationsSource(X11RunningApplications& applications)
      : applications_(applications) {}
  std::vector<RunningApp> list() override;
  RunningApp frontmost() override;

 private:
  X11RunningApplications& applications_;
};

}  // namespace vt
