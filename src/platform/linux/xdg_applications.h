#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/desktop_entry.h"

namespace vt {

class Processes;

// The XDG base folders the desktop's applications and default choices are read from.
struct XdgFolders {
  std::string dataHome;                 // ~/.local/share
  std::vector<std::string> dataDirs;    // /usr/local/share, /usr/share
  std::string configHome;               // ~/.config
  std::vector<std::string> configDirs;  // /etc/xdg
  std::vector<std::string> desktops;    // $XDG_CURRENT_DESKTOP, lower case ("gnome", "ubuntu")

  // From $XDG_DATA_HOME, $XDG_DATA_DIRS, $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS and
  // $XDG_CURRENT_DESKTOP, with the standard defaults where one is unset (relative entries are
  // ignored, as the base directory rules say).
  static XdgFolders fromEnvironment();

  // The "applications" folders, most important first.
  std::vector<std::string> applicationFolders() const;
  // The mimeapps.list files, most important first: in each configuration folder and then in
  // each applications folder, the desktop-specific "<desktop>-mimeapps.list" before
  // "mimeapps.list".
  std::vector<std::string> mimeappsLists() const;
};

// An installed application: its desktop file id ("org.gnome.Nautilus.desktop"), the file, and
// what the file says.
struct InstalledApplication {
  std::string id;
  std::string path;
  DesktopEntry entry;
};

// The applications the desktop entries in the XDG data folders describe. A desktop file id is
// the file's path inside an "applications" folder with "/" turned into "-"; the most important
// folder holding an id decides about it, so a user's copy (even one marked Hidden, which means
// deleted) overrides the system's. Files are read anew at every call: installing an application
// shows at once.
class XdgApplications {
 public:
  explicit XdgApplications(XdgFolders folders, std::string locale = DesktopEntry::kPreferredLocale);

  const XdgFolders& folders() const { return folders_; }

  // The application with that desktop file id; none when no folder has it or the deciding entry
  // cannot be started (see `canStart`).
  std::optional<InstalledApplication> byId(const std::string& id) const;
  // The application a user's text names, compared without regard to letter case: first a
  // desktop file id (with or without ".desktop"), then a name (in the preferred locale or the
  // default one) of an entry shown in menus (not NoDisplay).
  std::optional<InstalledApplication> find(const std::string& name) const;
  // The desktop entry at `path` (inside the data folders or anywhere else); none when it is not
  // one that can be started.
  std::optional<InstalledApplication> atPath(const std::string& path) const;
  // The application whose windows carry that class (StartupWMClass, else the id without
  // ".desktop"), compared without regard to letter case; for the window system's running
  // applications.
  std::optional<InstalledApplication> byWindowClass(const std::string& windowClass) const;
  // The same among applications already read (`all()`), for naming many windows at once.
  static const InstalledApplication* withWindowClass(
      const std::vector<InstalledApplication>& installed, const std::string& windowClass);
  // The desktop file id of the file at `path`: its place in an applications folder, or its file
  // name when it lies elsewhere.
  std::string idForPath(const std::string& path) const;

  // The user's default application for a MIME type ("x-scheme-handler/https",
  // "inode/directory"): the first installed one among the "Default Applications" of the
  // mimeapps.list files in order, else the first of their "Added Associations", else the first
  // entry listing the type in its MimeType; associations a list removes are passed over.
  std::optional<InstalledApplication> defaultFor(const std::string& mimeType) const;

  // Every startable application, each id once, folder by folder in id order.
  std::vector<InstalledApplication> all() const;

  // Whether an entry can be started: an application, not hidden, with an Exec that reads, and
  // with its TryExec program present when it names one.
  static bool canStart(const InstalledApplication& app);

 private:
  // Every desktop file (id, path), each id once, in the order of importance.
  std::vector<std::pair<std::string, std::string>> files() const;
  std::optional<InstalledApplication> load(std::string id, std::string path) const;

  XdgFolders folders_;
  std::string locale_;
};

// The argument list that starts `app` (its Exec with the field codes expanded for `target`)
// followed by `extra`; none when the Exec does not read.
std::optional<std::vector<std::string>> commandFor(
    const InstalledApplication& app, const std::optional<std::string>& target = std::nullopt,
    const std::vector<std::string>& extra = {});
// Starts the argument list without waiting; false when it cannot be started.
bool startCommand(Processes& processes, const std::vector<std::string>& command);
// Whether a program exists and may be run: a full path, or a bare name found on $PATH, that is
// an executable file and not a desktop entry.
bool isRunnableProgram(const std::string& program);

}  // namespace vt
