#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/launching.h"

namespace vt {

class Processes;
class XdgApplications;

// How the Linux desktop finds and starts applications: names are looked up among the desktop
// entries of the XDG application folders (by desktop file id or by name), an entry starts from
// its Exec as an argument list, and the file manager is the default application for folders.
// Identifiers are desktop file ids.
class XdgLaunching : public Launching {
 public:
  XdgLaunching(XdgApplications& applications, Processes& processes);

  // A desktop entry (by path, id or name) starts from its Exec; a program path starts as it is;
  // a bare name that no entry answers to is started as a program on PATH.
  void openApp(const std::string& nameOrPath) override;
  // The path of the desktop entry the name names.
  std::optional<std::string> findApp(const std::string& name) const override;
  // The entry's Exec with "--new-window" after it.
  void openNewWindow(const std::string& location) override;
  // Browsers by their package's desktop file id, and by the identifiers the macOS launcher
  // knows (Flatpak names its entries after them, "com.google.Chrome.desktop").
  bool takesNewWindowFlag(const std::string& identifier) const override;
  std::optional<std::string> fileManager() const override;
  std::optional<std::string> fileManagerIdentifier() const override;
  // The desktops show their application grid on a key, not as a program.
  std::optional<std::string> appLibrary() const override { return std::nullopt; }

  // Desktop file ids of the browsers that take "--new-window", as their packages name them.
  static const std::set<std::string>& newWindowBrowsers();

 private:
  XdgApplications& applications_;
  Processes& processes_;
};

}  // namespace vt
