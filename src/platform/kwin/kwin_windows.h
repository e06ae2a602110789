#pragma once

#include "platform/kwin/kwin_state.h"
#include "platform/screens.h"
#include "platform/window_list.h"

namespace vt {

// The window list from KWin's last snapshot: its normal and dialog windows that are not
// minimized, front to back, in accessibility space, all on layer 0.
class KWinWindowList : public WindowList {
 public:
  explicit KWinWindowList(const KWinConnection& connection) : connection_(connection) {}
  std::vector<WindowInfo> onScreenWindows() override;

 private:
  const KWinConnection& connection_;
};

// Screens and pointer as KWin reports them, in toolkit space; the first output is the primary
// screen. The visible frame is KWin's maximize area. Wayland tells no program which mouse
// buttons are down elsewhere, so none ever are.
class KWinScreens : public Screens {
 public:
  explicit KWinScreens(const KWinConnection& connection) : connection_(connection) {}
  std::vector<Screen> screens() const override;
  std::optional<Screen> mainScreen() const override;
  Point pointerLocation() const override;
  std::uint32_t pressedMouseButtons() const override { return 0; }

 private:
  const KWinConnection& connection_;
};

}  // namespace vt
