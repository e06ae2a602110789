#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "actions/key_profile.h"
#include "platform/linux/xdg_applications.h"
#include "platform/linux/xdg_launching.h"
#include "settings/settings_view.h"
#include "support/engine_desk.h"

namespace vt {

// The Linux program's way of finding applications, on the simulated desktop: real XDG folders
// inside its root, read by the real XDG launching, with one mail program installed (the entry
// "org.example.Mail.desktop", named "메일" in Korean, the default for mailto links).
struct LinuxApplications {
  explicit LinuxApplications(EngineDesk& owner) : root(owner.sim.root()), desk(owner) {
    std::filesystem::create_directories(entries());
    std::ofstream(mailEntry())
        << "[Desktop Entry]\nType=Application\nExec=true\nName=Mail\nName[ko]=메일\n"
           "Icon=mail-unread\nMimeType=x-scheme-handler/mailto;\n";
  }
  std::string entries() const { return root + "/share/applications"; }
  std::string mailEntry() const { return entries() + "/org.example.Mail.desktop"; }

  // A settings view's services that name applications and keys as the Linux program does.
  SettingsView::Services settings(SettingsView::Services services) const {
    services.keys = &KeyProfile::linuxDesktop();
    services.launching = &launching;
    return services;
  }

  std::string root;
  EngineDesk& desk;
  XdgApplications applications{XdgFolders{root + "/share", {}, root + "/config", {}, {}}};
  XdgLaunching launching{applications, desk.sim.processes};
};

}  // namespace vt
