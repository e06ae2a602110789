#include "actions/key_profile.h"

namespace vt {

std::optional<std::string> KeyProfile::combination(ActionKind kind) const {
  auto found = combinations.find(kind);
  if (found == combinations.end()) return std::nullopt;
  return found->second;
}

std::string KeyProfile::newWindowKey(const std::string& identifier) const {
  auto found = newWindowExceptions.find(identifier);
  return found != newWindowExceptions.end() ? found->second : newWindow;
}

const KeyProfile& KeyProfile::macOS() {
  static const KeyProfile profile{
      "macOS",
      {
          {ActionKind::newTab, "cmd+t"},
          {ActionKind::closeTab, "cmd+w"},
          {ActionKind::reopenTab, "shift+cmd+t"},
          {ActionKind::refresh, "cmd+r"},
          {ActionKind::quit, "cmd+q"},
          {ActionKind::showDesktop, "f11"},
          {ActionKind::missionControl, "ctrl+up"},
          {ActionKind::appWindows, "ctrl+down"},
          {ActionKind::appSwitcher, "cmd+tab"},
          {ActionKind::captureClipboard, "ctrl+shift+cmd+4"},
          {ActionKind::captureFile, "shift+cmd+4"},
          {ActionKind::onePasswordFill, std::string(*defaultKey(ActionKind::onePasswordFill))},
          {ActionKind::onePasswordQuick, std::string(*defaultKey(ActionKind::onePasswordQuick))},
          {ActionKind::newDoc, "cmd+n"},
          {ActionKind::openDoc, "cmd+o"},
          {ActionKind::save, "cmd+s"},
          {ActionKind::copy, "cmd+c"},
          {ActionKind::paste, "cmd+v"},
      },
      "cmd+n",
      // Mail's command-N writes a new message; its viewer window has a key of its own.
      {{"com.apple.mail", "opt+cmd+n"}},
  };
  return profile;
}

// Application keys use Control. The desktop commands are the defaults of the common desktops:
// Super+D shows the desktop (GNOME, KDE Plasma, Cinnamon, Xfce, Openbox), Super+S the window
// overview and Super+A the application grid (GNOME), Control+F7 the windows of the front
// application (KDE Plasma), Alt+Tab switches applications, and Shift+Print and
// Control+Shift+Print capture an area to a file or to the clipboard (GNOME's screenshot keys,
// also used by Cinnamon and MATE).
const KeyProfile& KeyProfile::linuxDesktop() {
  static const KeyProfile profile{
      "Linux",
      {
          {ActionKind::newTab, "ctrl+t"},
          {ActionKind::closeTab, "ctrl+w"},
          {ActionKind::reopenTab, "ctrl+shift+t"},
          {ActionKind::refresh, "ctrl+r"},
          {ActionKind::quit, "ctrl+q"},
          {ActionKind::showDesktop, "cmd+d"},
          {ActionKind::missionControl, "cmd+s"},
          {ActionKind::launchpad, "cmd+a"},
          {ActionKind::appWindows, "ctrl+f7"},
          {ActionKind::appSwitcher, "opt+tab"},
          {ActionKind::captureClipboard, "ctrl+shift+print"},
          {ActionKind::captureFile, "shift+print"},
          {ActionKind::onePasswordFill, "ctrl+\\"},
          {ActionKind::onePasswordQuick, "ctrl+shift+space"},
          {ActionKind::newDoc, "ctrl+n"},
          {ActionKind::openDoc, "ctrl+o"},
          {ActionKind::save, "ctrl+s"},
          {ActionKind::copy, "ctrl+c"},
          {ActionKind::paste, "ctrl+v"},
      },
      "ctrl+n",
      // Terminals leave Control+N to the program running in them.
      {{"org.gnome.Terminal.desktop", "ctrl+shift+n"},
       {"org.kde.konsole.desktop", "ctrl+shift+n"},
       {"xfce4-terminal.desktop", "ctrl+shift+n"}},
  };
  return profile;
}

}  // namespace vt
