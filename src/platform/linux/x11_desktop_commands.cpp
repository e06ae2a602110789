#include "platform/linux/x11_desktop_commands.h"

#include "platform/linux/x11_windows.h"

namespace vt {

FunctionLookup::Function X11DesktopCommands::lookup(const std::string& name) {
  if (name != kDockNotificationCall) return {};
  return [this](const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front() != kShowDesktop) return false;
    if (!windows_.supports("_NET_SHOWING_DESKTOP")) return false;
    const auto showing = windows_.showingDesktop();
    return showing && windows_.setShowingDesktop(!*showing);
  };
}

}  // namespace vt
