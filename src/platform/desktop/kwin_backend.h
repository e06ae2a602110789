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
#include "platform/kwin/kwin_window_mode.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/main_queue.h"
#include "platform/pointer.h"

namespace vt {

// KDE Plasma on Wayland: windows, screens and the pointer position through the program's KWin
// script, keys through KWin's fake input, scrolling held back by switching the touchpad's
// two-finger scrolling off through KWin. Wayland lets no client see other clients' input or hide
// the pointer over their windows, so window mode puts the program's own surface over the screens
// (KWinWindowModeSurface): hiding the pointer and showing the badge put it up, with the badge as
// its cursor, and the event tap sees the click or Escape on it that ends window mode. Other key
// presses are not seen.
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
  Panels& panels(Panels& toolkit) override;
  // Without the fake-input grant of the program's menu entry, no key, click or `--play` line
  // reaches KWin.
  std::optional<Problem> problem() const override;

  static constexpr const char* kNoFakeInputTitle = "키와 클릭을 보낼 수 없습니다";
  static constexpr const char* kNoFakeInputBody =
      "KWin이 이 프로그램에 가짜 입력을 허락하지 않았습니다. 패키지를 설치해 메뉴 항목으로 "
      "실행하세요 (메뉴 항목의 X-KDE-Wayland-Interfaces에 org_kde_kwin_fake_input이 있어야 "
      "합니다).";
  static constexpr const char* kNoFakeInputLine = "키 입력 불가: 메뉴 항목으로 실행하세요";

 private:
  KWinBackend(std::unique_ptr<KWinSession> session, const Clock& clock, MainQueue& mainQueue,
              std::string stateFile);

  std::unique_ptr<KWinSession> session_;
  KWinAccessibility accessibility_{*session_};
  KWinWindowList windowList_{*session_};
  KWinScreens screens_{*session_};
  KWinRunningApplications applications_{*session_};
  KWinDesktopCommands functions_;
  KWinKeyboard keyboard_{*session_};
  KWinWindowModeSurface windowMode_;
  KWinEventTap eventTap_;
  std::unique_ptr<KWinPanels> panels_;
};

}  // namespace vt
