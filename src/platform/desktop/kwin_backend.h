#pragma once

#include <memory>
#include <string>

#include "platform/desktop/desktop_backend.h"
#include "platform/event_tap.h"
#include "platform/keyboard.h"
#include "platform/kwin/kwin_accessibility.h"
#include "platform/kwin/kwin_applications.h"
#include "platform/kwin/kwin_event_tap.h"
#include "platform/kwin/kwin_keyboard.h"
#include "platform/kwin/kwin_session.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/main_queue.h"
#include "platform/pointer.h"

namespace vt {

// KDE Plasma on Wayland: windows, screens and the pointer position through the program's KWin
// script, keys through KWin's fake input, scrolling held back by switching the touchpad's
// two-finger scrolling off through KWin. Wayland lets no client see other clients' input, so no
// click, Escape or key press is seen, and the pointer cannot be hidden over other windows.
class KWinBackend : public DesktopBackend {
 public:
  // Loads the script into the session's KWin; null, with `failure` saying why, when it fails.
  // `clock` and `mainQueue` outlive the back end; `stateFile` notes the touchpad settings
  // changed while scrolling is held back.
  static std::unique_ptr<KWinBackend> start(const Clock& clock, MainQueue& mainQueue,
                                            std::string stateFile, std::string* failure);

  const char* name() const override { return "KWin"; }
  // The program's link to its script, for what plays the user's input in KWin's coordinates.
  const KWinConnection& connection() const { return *session_; }

 private:
  // Wayland lets a client set the pointer's image over its own surfaces only.
  class NoPointer : public Pointer {
   public:
    void hideCursor() override {}
    void showCursor() override {}
  };

  KWinBackend(std::unique_ptr<KWinSession> session, const Clock& clock, MainQueue& mainQueue,
              std::string stateFile);

  std::unique_ptr<KWinSession> session_;
  KWinAccessibility accessibility_{*session_};
  KWinWindowList windowList_{*session_};
  KWinScreens screens_{*session_};
  KWinRunningApplications applications_{*session_};
  KWinDesktopCommands functions_;
  KWinKeyboard keyboard_{*session_};
  NoPointer pointer_;
  KWinEventTap eventTap_;
};

}  // namespace vt
