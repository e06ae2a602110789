#pragma once

#include <QString>
#include <functional>
#include <string>

#include "platform/event_tap.h"
#include "platform/kwin/kwin_scroll_hold.h"
#include "platform/main_queue.h"

namespace vt {

class Clock;

// The event tap on KWin. No client can see other clients' input on Wayland, so no event ever
// comes and creating the tap fails (the first attempt says in the diagnostic log what that
// costs). What can be held back is held back through KWin: the touchpad's two-finger scrolling,
// while a gesture is under way and through the momentum time after it (main thread).
class KWinEventTap : public EventTap {
 public:
  static constexpr const char* kLogLine =
      "Wayland: 키 입력 시각을 알 수 없음 · 클릭을 볼 수 없음 · 스크롤은 터치패드 설정으로 막음";

  using Log = std::function<void(const std::string&)>;

  // `clock` and `mainQueue` outlive the tap; `stateFile` and `service` as for KWinScrollHold.
  // `log` writes the diagnostic log (the program's own when empty).
  KWinEventTap(const Clock& clock, MainQueue& mainQueue, std::string stateFile,
               QString service = QString::fromLatin1(KWinScrollHold::kKWinService), Log log = {});

  bool create(std::uint64_t mask, Callback callback) override;
  void enable() override {}
  void stateChanged(const TapState& state) override;

  const KWinScrollHold& scrollHold() const { return scroll_; }

 private:
  void follow();

  const Clock& clock_;
  MainQueue& mainQueue_;
  KWinScrollHold scroll_;
  TapState state_;
  Timer momentumTimer_;
  Log log_;
  bool told_ = false;
};

}  // namespace vt
