#pragma once

#include <memory>
#include <string>

#include "app/missing_app_report.h"
#include "platform/linux/xdg_applications.h"
#include "platform/linux/xdg_launching.h"

namespace vt {

class DesktopNotifications;
class SimPlatform;

// The simulated desktop dressed as a stock GNOME desktop, for replaying as the Linux program:
// desktop entries for a browser, a file manager, a mail client, a text editor, the settings and a
// calculator under the simulation's root (each the handler of its MIME types), found and started
// the way the Linux program does, so a start shows as "run <Exec>". The browser is the answer
// for web addresses. Applications nobody installed are reported as the program reports them.
class SimLinuxDesktop {
 public:
  SimLinuxDesktop(SimPlatform& sim, DesktopNotifications& notifications);

  XdgLaunching& launching() { return launching_; }

 private:
  static XdgFolders foldersUnder(const std::string& root);

  XdgApplications applications_;
  MissingAppReport missing_;
  XdgLaunching launching_;
};

}  // namespace vt
