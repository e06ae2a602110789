#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// An application installed on a Linux desktop, as its desktop entry describes it.
struct DesktopEntry {
  std::string path;    // the ".desktop" file
  std::string fileId;  // its name below the applications folder, subfolders joined by "-"
  std::string name;    // the Korean name when the entry has one
  std::string icon;    // an icon theme name or an absolute path; may be empty
  friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Reads the "[Desktop Entry]" group of a desktop file. Absent unless it describes an application
// a user can pick: Type=Application, a Name, and neither NoDisplay nor Hidden set to true.
// `path` and `fileId` are left empty.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// The folders desktop entries are installed in, most important first:
// $XDG_DATA_HOME/applications (~/.local/share/applications), then each folder of $XDG_DATA_DIRS
// (/usr/local/share:/usr/share) with "/applications".
std::vector<std::string> applicationFolders();

// Every application the folders offer, sorted by name. An entry in an earlier folder hides every
// later one with the same file id, also when it is itself hidden (that is how a user removes an
// application from the menus).
std::vector<DesktopEntry> installedApplications(const std::vector<std::string>& folders);

}  // namespace vt
