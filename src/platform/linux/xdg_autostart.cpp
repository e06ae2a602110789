/*
 * Reads, writes and removes one autostart desktop entry under the user's configuration folder.
 * entryPath locates it, status parses it back as a key file, enable writes the text that entryText
 * builds from the executable path, and disable deletes it.
 */
#include "platform/linux/xdg_autostart.h"

#include "platform/files.h"
#include "platform/linux/desktop_entry.h"

namespace vt {

XdgAutostart::XdgAutostart(Files& files, std::string configHome, std::string executable)
    : files_(files), configHome_(std::move(configHome)), executable_(std::move(executable)) {}

std::string XdgAutostart::entryPath() const {
  return joinPath(joinPath(configHome_, "autostart"), kFileName);
}

bool XdgAutostart::status() const {
  auto text = files_.read(entryPath());
  if (!text) return false;
  auto groups = parseKeyFile(*text);
  auto group = groups.find("Desktop Entry");
  if (group == groups.end()) return false;
  const std::string* hidden = group->second.find("Hidden");
  const std::string* enabled = group->second.find("X-GNOME-Autostart-enabled");
  // Only the exact values "true" and "false" switch the entry off, so "Hidden=True" or a missing
  // key leaves it enabled.
  return !(hidden != nullptr && *hidden == "true") && !(enabled != nullptr && *enabled == "false");
}

std::string XdgAutostart::entryText(const std::string& executable) {
  // A relative path such as "bin/app" yields empty text, which enable treats as failure.
  if (!executable.starts_with('/')) return {};
  auto exec = quotedExecArgument(executable);
  if (!exec) return {};
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Velkin Touch\n"
         "Exec=" +
         *exec +
         "\n"
         "Terminal=false\n";
}

bool XdgAutostart::enable() {
  std::string text = entryText(executable_);
  if (text.empty()) return false;
  std::string folder = joinPath(configHome_, "autostart");
  // The folder is created first, and nothing is written when that fails.
  return files_.createFolder(folder) && files_.writeAtomically(entryPath(), text);
}

bool XdgAutostart::disable() {
  std::string path = entryPath();
  if (!files_.exists(path)) return true;
  // Existence is checked again, so a remove that reports success but leaves the file yields false.
  return files_.remove(path) && !files_.exists(path);
}

}  // namespace vt
