/*
 * Chooses the desktop back end from the session's environment: KWin's on a Wayland session with
 * KWin running, otherwise X11's, or none with a reason. `prepareToolkitForDesktop` adjusts the
 * toolkit's platform variable for Plasma on Wayland and must run before the toolkit starts, since
 * it only sets the environment.
 */
#include "platform/desktop/desktop_backend.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "platform/desktop/kwin_backend.h"
#include "platform/desktop/x11_backend.h"
#include "platform/kwin/kwin_session.h"
#include "platform/linux/linux_folders.h"

namespace vt {
namespace {

bool isSet(const char* variable) {
  // An empty variable counts as unset, as if it were absent.
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

void prepareToolkitForDesktop() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  const bool plasma =
      desktop != nullptr && std::string_view(desktop).find("KDE") != std::string_view::npos;
  // Xwayland only when Qt's Wayland platform is missing.
  if (plasma && isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "wayland;xcb", 1);
}

std::unique_ptr<DesktopBackend> chooseDesktopBackend(const Clock& clock, MainQueue& mainQueue,
                                                     std::string* failure) {
  std::string kwinFailure;
  if (isSet("WAYLAND_DISPLAY") && KWinSession::kwinRunning()) {
    // KWin keeps touchpad settings in the user's configuration, so the note of what the
    // program switched off lives beside the program's own.
    const std::string folder = linuxConfigHome() + "/VelkinTouch";
    ::mkdir(folder.c_str(), 0700);
    if (auto kwin = KWinBackend::start(clock, mainQueue, folder + "/kwin-held-scrolling.json",
                                       &kwinFailure))
      return kwin;
  }
  // Reached also when KWin refused the script, so X11 is still tried on a Wayland session.
  if (auto x11 = X11Backend::open(clock, mainQueue)) return x11;
  if (failure) {
    *failure = kwinFailure.empty()
                   ? "needs an X11 session or KDE Plasma on Wayland (DISPLAY is not an X server "
                     "we can open, and KWin is not on the session bus)"
                   : "KWin did not take the program's script: " + kwinFailure;
  }
  return nullptr;
}

}  // namespace vt
