#include "platform/linux/x11_window_list.h"

#include "platform/linux/x11_running_applications.h"
#include "platform/linux/x11_spaces.h"
#include "platform/linux/x11_windows.h"

namespace vt {

X11WindowList::X11WindowList(X11Connection& connection) : connection_(connection) {}

std::vector<WindowInfo> X11WindowList::onScreenWindows() {
  X11Windows windows(connection_);
  X11Spaces spaces = X11Spaces::of(windows);
  std::vector<WindowInfo> list;
  for (const X11WindowInfo& info : windows.windowList()) {
    if (!info.onScreen || info.type == X11WindowType::desktop) continue;
    Rect bounds = spaces.accessibilityRect(info.frame);
    WindowInfo entry = {
        {windowinfo::kLayer, info.layer},
        {windowinfo::kBounds,
         {{windowinfo::kX, bounds.origin.x},
          {windowinfo::kY, bounds.origin.y},
          {windowinfo::kWidth, bounds.size.width},
          {windowinfo::kHeight, bounds.size.height}}},
        {windowinfo::kOwnerName, applicationClass(info.instanceName, info.className)},
    };
    if (info.pid > 0) entry[windowinfo::kOwnerPID] = info.pid;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace vt
