#pragma once

#include <vector>

#include "platform/window_list.h"

namespace vt {

class X11Connection;

// The window list on an X display (main thread): the managed windows shown on the current
// desktop and not minimized, front to back (_NET_CLIENT_LIST_STACKING), without the desktop
// window. Each entry holds "kCGWindowOwnerPID" (_NET_WM_PID; left out when the window does not
// name its process), "kCGWindowLayer" (0 for ordinary windows and dialogs, 3 kept above, 20
// docks and panels), "kCGWindowBounds" (the frame, title bar and borders included, in
// accessibility space: root pixels less the primary monitor's origin) and "kCGWindowOwnerName"
// (the application's identifier, see X11RunningApplication).
class X11WindowList : public WindowList {
 public:
  // `connection` is the main thread's and outlives this.
  explicit X11WindowList(X11Connection& connection);

  std::vector<WindowInfo> onScreenWindows() override;

 private:
  X11Connection& connection_;
};

}  // namespace vt
