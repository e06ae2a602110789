/*
 * Manages the login autostart entry in a given autostart folder through the Files interface. entry
 * builds the text from the executable path, registerItem writes it, isEnabled parses it back and
 * unregisterItem removes it.
 */
#include "platform/linux/xdg_login_item.h"

#include <optional>

#include "platform/files.h"
#include "platform/linux/desktop_entry.h"

namespace vt {

XdgLoginItem::XdgLoginItem(Files& files, std::string autostartFolder, std::string executable)
    : files_(files), folder_(std::move(autostartFolder)), executable_(std::move(executable)) {}

std::string XdgLoginItem::path() const {
  return joinPath(folder_, kFileName);
}

std::optional<std::string> XdgLoginItem::entry() const {
  // A relative path gives none, so registerItem fails before touching the folder.
  if (!executable_.starts_with('/')) return std::nullopt;
  auto exec = quotedExecArgument(executable_);
  if (!exec) return std::nullopt;
  // Named and pictured as the menu entry is, since the desktop's list of programs started at
  // login shows the entry's name and icon.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Velkin Touch\n"
         "Name[ko]=벨킨 터치\n"
         "Icon=velkintouch\n"
         "Exec=" +
         *exec +
         "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool XdgLoginItem::isEnabled() const {
  // The read is capped by readLimits::settings; a missing or unreadable file counts as not
  // registered.
  auto text = files_.read(path(), readLimits::settings);
  if (!text) return false;
  auto groups = parseKeyFile(*text);
  auto group = groups.find("Desktop Entry");
  if (group == groups.end()) return false;  // the session would not start it either
  const std::string* hidden = group->second.find("Hidden");
  const std::string* enabled = group->second.find("X-GNOME-Autostart-enabled");
  // The comparisons are exact; the written entry carries "X-GNOME-Autostart-enabled=true", so it
  // reads as enabled right after registerItem.
  return !(hidden != nullptr && *hidden == "true") && !(enabled != nullptr && *enabled == "false");
}

bool XdgLoginItem::registerItem() {
  auto text = entry();
  // The text is built before the folder is created, so an unusable path leaves the folder
  // untouched.
  if (!text || !files_.createFolder(folder_)) return false;
  return files_.writeAtomically(path(), *text);
}

bool XdgLoginItem::unregisterItem() {
  if (!files_.exists(path())) return true;
  // Returns true when the file was absent, and otherwise only when removal succeeded and the file
  // is really gone.
  return files_.remove(path()) && !files_.exists(path());
}

}  // namespace vt
