#pragma once

#include <memory>
#include <string>

#include "platform/desktop/desktop_backend.h"
#include "platform/event_tap.h"
#include "platform/keyboard.h"
#include "platform/kwin/kwin_accessibility.h"
#include "platform/kwin/kwin_applications.h"
#include "platform/kwin/kwin_keyboard.h"
#include "platform/kwin/kwin_session.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/pointer.h"

namespace vt {

// KDE Plasma on Wayland: windows, screens and the pointer position through the program's KWin
// script, keys through KWin's fake input. Wayland lets no client see or hold back other clients'
// input, so there is no event tap (gestures work; scrolling is not held back, and clicks and Escape
// do not end window mode) and the pointer cannot be hidden over other windows.
class KWinBackend : public DesktopBackend {
 public:
  // Loads the script into the session's KWin; null, with `failure` saying why, when it fails.
  static std::unique_ptr<KWinBackend> start(std::string* failure);

  const char* name() const override { return "KWin"; }
  Screens& screens() override { return screens_; }
  Keyboard& keyboard() override { return keyboard_; }
  Accessibility& accessibility() override { return accessibility_; }
  WindowList& windowList() override { return windowList_; }
  Pointer& pointer() override { return pointer_; }
  EventTap& eventTap() override { return eventTap_; }
  FunctionLookup& functions() override { return functions_; }
  RunningApplicationsSource& runningApplications() override { return applications_; }

 private:
  // No client can see or take away other clients' input on Wayland: creating the tap always
  // fails, and the first attempt says in the diagnostic log what that costs.
  class NoEventTap : public EventTap {
   public:
    static constexpr const char* kLogLine =
        "Wayland: 키 입력 시각을 알 수 없음 · 스크롤·클릭을 막을 수 없음";
    bool create(std::uint64_t mask, Callback callback) override;
    void enable() override {}

   private:
    bool told_ = false;
  };
  // Wayland lets a client set the pointer's image over its own surfaces only.
  class NoPointer : public Pointer {
   public:
    void hideCursor() override {}
    void showCursor() override {}
  };

  explicit KWinBackend(std::unique_ptr<KWinSession> session);

  std::unique_ptr<KWinSession> session_;
  KWinAccessibility accessibility_{*session_};
  KWinWindowList windowList_{*session_};
  KWinScreens screens_{*session_};
  KWinRunningApplications applications_{*session_};
  KWinDesktopCommands functions_;
  KWinKeyboard keyboard_{*session_};
  NoPointer pointer_;
  NoEventTap eventTap_;
};

}  // namespace vt
