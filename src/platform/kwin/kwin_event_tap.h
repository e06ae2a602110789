#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/event_tap.h"
#include "platform/kwin/kwin_scroll_hold.h"
#include "platform/main_queue.h"

namespace vt {

class Clock;
class KWinWindowModeSurface;

// The event tap on KWin. No client can see other clients' input on Wayland, so the tap sees
// only what reaches the program's own window-mode surface (KWinWindowModeSurface): the clicks,
// keys and wheel turns while the pointer is hidden or the badge shown, which is enough for a
// click or Escape to end window mode. Nothing else is ever seen (typing time stays unknown), and
// where the surface cannot be shown creating the tap fails. The first attempt says in the
// diagnostic log what the desktop allows. What can be held back is held back through KWin: the
// touchpad's two-finger scrolling, while a gesture is under way and through the momentum time
// after it (main thread).
class KWinEventTap : public EventTap {
 public:
  static constexpr const char* kLogLine =
      "Wayland: 키 입력 시각을 알 수 없음 · 클릭을 볼 수 없음 · 스크롤은 터치패드 설정으로 막음";
  // With the window-mode surface.
  static constexpr const char* kSurfaceLogLine =
      "Wayland: 키 입력 시각을 알 수 없음 · 클릭과 Esc는 창 모드에서만 봄 · 스크롤은 터치패드 "
      "설정으로 막음";

  using Log = std::function<void(const std::string&)>;

  // `clock`, `mainQueue` and `surface` (none: no input is ever seen) outlive the tap;
  // `stateFile` and `service` as for KWinScrollHold. `log` writes the diagnostic log (the
  // program's own when empty; the scroll holder's own, with standard error, then too).
  KWinEventTap(const Clock& clock, MainQueue& mainQueue, KWinWindowModeSurface* surface,
               std::string stateFile,
               QString service = QString::fromLatin1(KWinScrollHold::kKWinService), Log log = {});

  bool create(std::uint64_t mask, Callback callback) override;
  void enable() override {}
  void stateChanged(const TapState& state) override;
  // Keys typed into the settings window reach only that window.
  bool seesEveryKey() const override { return false; }

  const KWinScrollHold& scrollHold() const { return scroll_; }

 private:
  void follow();

  const Clock& clock_;
  MainQueue& mainQueue_;
  KWinWindowModeSurface* surface_;
  KWinScrollHold scroll_;
  TapState state_;
  Timer momentumTimer_;
  Log log_;
  bool told_ = false;
};

}  // namespace vt
