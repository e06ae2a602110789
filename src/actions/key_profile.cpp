#include "actions/key_profile.h"

#include <algorithm>

#include "actions/shortcut.h"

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

std::string KeyProfile::shown(std::string_view combination) const {
  return labels == KeyLabels::names ? Shortcut::named(combination) : Shortcut::pretty(combination);
}

std::string KeyProfile::title(ActionKind kind) const {
  auto found = titles.find(kind);
  return found != titles.end() ? found->second : std::string(vt::title(kind));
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
      {
          CharAction("A", ActionKind::captureClipboard),
          CharAction("B", ActionKind::browser),
          CharAction("C", ActionKind::openApp, "Across"),
          CharAction("E", ActionKind::openApp, "Google Chrome"),
          CharAction("F", ActionKind::finder),
          CharAction("G", ActionKind::openApp, "Messages"),
          CharAction("J", ActionKind::refresh),
          CharAction("K", ActionKind::openApp, "KakaoTalk"),
          CharAction("L", ActionKind::quit),
          CharAction("M", ActionKind::openApp, "Mail"),
          CharAction("N", ActionKind::openApp, "Numbers Creator Studio"),
          CharAction("O", ActionKind::openApp, "Velkin note"),
          CharAction("P", ActionKind::openApp, "1Password"),
          CharAction("S", ActionKind::openApp, "System Settings"),
          CharAction("T", ActionKind::newTab),
          CharAction("V", ActionKind::captureFile),
          CharAction("Z", ActionKind::finder),
          CharAction("Up", ActionKind::newTab),
          CharAction("Down", ActionKind::closeTab),
          CharAction("Left", ActionKind::shortcut, "cmd+["),
          CharAction("Right", ActionKind::shortcut, "cmd+]"),
          CharAction("/Up", ActionKind::maximize),
          CharAction("/Down", ActionKind::unmaximize),
      },
      KeyLabels::glyphs,
      // The kinds are named as on this desktop already.
      {},
  };
  return profile;
}

// Application keys use Control. The desktop commands are the defaults of the common desktops:
// Super+D shows the desktop (GNOME, KDE Plasma, Cinnamon, Xfce, Openbox), Super+S the window
// overview and Super+A the application grid (GNOME), Control+F7 the windows of the front
// application (KDE Plasma), Alt+Tab switches applications, Print opens the screenshot tool
// (GNOME's area picker, which copies and saves; KDE's Spectacle) and Shift+Print saves the whole
// screen (both).
//
// The first run's bindings name what every desktop has by its role rather than by a program:
// the default handlers of mail addresses and plain text, the settings and calculator entries of
// GNOME and KDE Plasma (the first one installed answers), the browser and the file manager.
// Back and forward are Alt+Left and Alt+Right in browsers and file managers alike. Letters whose
// macOS application a Linux desktop does not have are left unbound.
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
          {ActionKind::captureClipboard, "print"},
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
      {
          CharAction("A", ActionKind::captureClipboard),
          CharAction("B", ActionKind::browser),
          CharAction("C", ActionKind::openApp,
                     "org.gnome.Calculator.desktop;gnome-calculator.desktop;"
                     "org.kde.kcalc.desktop;galculator.desktop"),
          CharAction("E", ActionKind::browser),
          CharAction("F", ActionKind::finder),
          CharAction("J", ActionKind::refresh),
          CharAction("L", ActionKind::quit),
          CharAction("M", ActionKind::openApp, "x-scheme-handler/mailto"),
          CharAction("O", ActionKind::openApp, "text/plain"),
          CharAction("S", ActionKind::openApp,
                     "org.gnome.Settings.desktop;gnome-control-center.desktop;"
                     "systemsettings.desktop;org.kde.systemsettings.desktop;"
                     "xfce-settings-manager.desktop"),
          CharAction("T", ActionKind::newTab),
          CharAction("V", ActionKind::captureFile),
          CharAction("Z", ActionKind::finder),
          CharAction("Up", ActionKind::newTab),
          CharAction("Down", ActionKind::closeTab),
          CharAction("Left", ActionKind::shortcut, "opt+left"),
          CharAction("Right", ActionKind::shortcut, "opt+right"),
          CharAction("/Up", ActionKind::maximize),
          CharAction("/Down", ActionKind::unmaximize),
      },
      KeyLabels::names,
      // What these kinds do on a Linux desktop, named the way its own menus do.
      {
          {ActionKind::zoom, "최대화 전환"},
          {ActionKind::missionControl, "창 모아보기"},
          {ActionKind::launchpad, "앱 목록"},
          {ActionKind::finder, "파일 관리자"},
      },
  };
  return profile;
}

// KDE Plasma shows its overview on Super+W (Plasma 5.25 and later) and opens its application
// launcher on Alt+F1; everything else is as on GNOME, bindings included.
const KeyProfile& KeyProfile::kdePlasma() {
  static const KeyProfile profile = [] {
    KeyProfile kde = linuxDesktop();
    kde.name = "KDE Plasma";
    kde.combinations[ActionKind::missionControl] = "cmd+w";
    kde.combinations[ActionKind::launchpad] = "opt+f1";
    return kde;
  }();
  return profile;
}

const KeyProfile& KeyProfile::forLinuxDesktops(const std::vector<std::string>& desktops) {
  bool kde = std::find(desktops.begin(), desktops.end(), "kde") != desktops.end();
  return kde ? kdePlasma() : linuxDesktop();
}

}  // namespace vt
