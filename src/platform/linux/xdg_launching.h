#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/launching.h"

namespace vt {

class Processes;
class XdgApplications;
struct InstalledApplication;

// How the Linux desktop finds and starts applications: names are looked up among the desktop
// entries of the XDG application folders (by desktop file id or by name), an entry starts from
// its Exec as an argument list, and the file manager is the default application for folders.
// Identifiers are desktop file ids.
//
// A name may also be a MIME type or URI scheme handler ("text/plain", "x-scheme-handler/mailto"),
// which stands for the user's default application for it, and may list alternatives separated by
// ";" ("org.gnome.Settings.desktop;systemsettings.desktop"), of which the first installed one
// answers: that is how one binding reaches the same kind of application on every desktop.
class XdgLaunching : public Launching {
 public:
  // Told what a binding named when nothing answers to it.
  using MissingReport = std::function<void(const std::string& what)>;

  XdgLaunching(XdgApplications& applications, Processes& processes, MissingReport missing = {});

  // A desktop entry (by path, id or name) starts from its Exec; a program path starts as it is;
  // a bare name that no entry answers to is started as a program on PATH.
  void openApp(const std::string& nameOrPath) override;
  // The path of the desktop entry the name names.
  std::optional<std::string> findApp(const std::string& name) const override;
  std::optional<std::string> appName(const std::string& location) const override;
  // The entry's Exec with "--new-window" after it.
  void openNewWindow(const std::string& location) override;
  // Browsers by their package's desktop file id, and by the identifiers the macOS launcher
  // knows (Flatpak names its entries after them, "com.google.Chrome.desktop").
  bool takesNewWindowFlag(const std::string& identifier) const override;
  std::optional<std::string> fileManager() const override;
  std::optional<std::string> fileManagerIdentifier() const override;
  // The desktops show their application grid on a key, not as a program.
  std::optional<std::string> appLibrary() const override { return std::nullopt; }
  void reportMissing(const std::string& what) override;

  // Desktop file ids of the browsers that take "--new-window", as their packages name them.
  static const std::set<std::string>& newWindowBrowsers();

 private:
  // The installed application a name, MIME type or list of alternatives stands for.
  std::optional<InstalledApplication> resolve(const std::string& name) const;

  XdgApplications& applications_;
  Processes& processes_;
  MissingReport missing_;
};

}  // namespace vt
