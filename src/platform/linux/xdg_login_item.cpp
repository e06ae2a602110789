#include "platform/linux/xdg_login_item.h"

#include <optional>
#include <sstream>

#include "platform/files.h"

namespace vt {
namespace {

// The path as one quoted argument of an "Exec" key: inside the quotes '"', '`', '$' and '\' take
// a backslash, '%' is doubled (it starts a field code), and every backslash is doubled once more
// because the value is itself an escaped string. None for a path with a line break.
std::optional<std::string> execArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '\n' || c == '\r') return std::nullopt;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

XdgLoginItem::XdgLoginItem(Files& files, std::string autostartFolder, std::string executable)
    : files_(files), folder_(std::move(autostartFolder)), executable_(std::move(executable)) {}

std::string XdgLoginItem::path() const {
  return joinPath(folder_, kFileName);
}

std::optional<std::string> XdgLoginItem::entry() const {
  auto exec = execArgument(executable_);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=VelkinTouch\n"
         "Exec=" +
         *exec +
         "\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool XdgLoginItem::isEnabled() const {
  auto text = files_.read(path());
  if (!text) return false;
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);)
    if (line == "Hidden=true") return false;
  return true;
}

bool XdgLoginItem::registerItem() {
  auto text = entry();
  if (!text || executable_.empty() || !files_.createFolder(folder_)) return false;
  return files_.writeAtomically(path(), *text);
}

bool XdgLoginItem::unregisterItem() {
  if (!files_.exists(path())) return true;
  return files_.remove(path());
}

}  // namespace vt
