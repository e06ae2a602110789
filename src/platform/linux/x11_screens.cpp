#include "platform/linux/x11_screens.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_spaces.h"
#include "platform/linux/x11_windows.h"

namespace vt {
namespace {

// The part of `a` inside `b`; none when they do not overlap.
std::optional<Rect> intersection(Rect a, Rect b) {
  double left = std::max(a.minX(), b.minX());
  double top = std::max(a.minY(), b.minY());
  double right = std::min(a.maxX(), b.maxX());
  double bottom = std::min(a.maxY(), b.maxY());
  if (right <= left || bottom <= top) return std::nullopt;
  return Rect{{left, top}, {right - left, bottom - top}};
}

}  // namespace

X11Screens::X11Screens(X11Connection& connection) : connection_(connection) {}

std::vector<Screen> X11Screens::screens() const {
  X11Windows windows(connection_);
  std::vector<Screen> screens;
  std::vector<X11Monitor> monitors = windows.monitors();
  if (monitors.empty()) return screens;
  X11Spaces spaces{monitors.front().bounds};
  std::optional<Rect> workArea = windows.workArea();
  for (const X11Monitor& monitor : monitors) {
    Rect visible = monitor.bounds;
    if (workArea) visible = intersection(monitor.bounds, *workArea).value_or(monitor.bounds);
    screens.push_back({spaces.toolkitRect(monitor.bounds), spaces.toolkitRect(visible)});
  }
  return screens;
}

std::optional<Screen> X11Screens::mainScreen() const {
  std::vector<Screen> all = screens();
  if (all.empty()) return std::nullopt;
  X11Windows windows(connection_);
  std::optional<X11Window> active = windows.activeWindow();
  std::optional<Rect> frame = active ? windows.frameGeometry(*active) : std::nullopt;
  if (frame) {
    X11Spaces spaces = X11Spaces::of(windows);
    Point middle = spaces.toolkitPoint({frame->midX(), frame->midY()});
    for (const Screen& screen : all)
      if (screen.frame.contains(middle)) return screen;
  }
  return all.front();
}

Point X11Screens::pointerLocation() const {
  X11Windows windows(connection_);
  std::optional<Point> pointer = windows.pointer();
  if (!pointer) return {};
  return X11Spaces::of(windows).toolkitPoint(*pointer);
}

std::uint32_t X11Screens::pressedMouseButtons() const {
  if (!connection_.isAlive()) return 0;
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(connection_.display(), connection_.root(), &root, &child, &rootX, &rootY, &x,
                     &y, &mask))
    return 0;
  std::uint32_t buttons = 0;
  if (mask & Button1Mask) buttons |= 1u << 0;
  if (mask & Button3Mask) buttons |= 1u << 1;
  if (mask & Button2Mask) buttons |= 1u << 2;
  return buttons;
}

}  // namespace vt
