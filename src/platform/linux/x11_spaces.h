#pragma once

#include "platform/geometry.h"
#include "platform/linux/x11_windows.h"

namespace vt {

// The program's two coordinate spaces on an X display, from the primary monitor's place on the
// root window (root pixels: origin at the root's top-left, y down):
// - accessibility space (windows, the window list): origin at the primary monitor's top-left,
//   y down, so a root point less the primary monitor's origin;
// - toolkit space (screens, the pointer): origin at the primary monitor's bottom-left, y up.
struct X11Spaces {
  Rect primary;  // root coordinates

  // The primary monitor now (the whole root window without XRandR).
  static X11Spaces of(X11Windows& windows) {
    std::vector<X11Monitor> monitors = windows.monitors();
    return {monitors.empty() ? Rect{} : monitors.front().bounds};
  }

  Point accessibilityPoint(Point root) const {
    return {root.x - primary.origin.x, root.y - primary.origin.y};
  }
  Rect accessibilityRect(Rect root) const { return {accessibilityPoint(root.origin), root.size}; }
  Point rootPoint(Point accessibility) const {
    return {accessibility.x + primary.origin.x, accessibility.y + primary.origin.y};
  }
  Point toolkitPoint(Point root) const {
    return {root.x - primary.origin.x, primary.maxY() - root.y};
  }
  Rect toolkitRect(Rect root) const {
    return {{root.origin.x - primary.origin.x, primary.maxY() - root.maxY()}, root.size};
  }
};

}  // namespace vt
