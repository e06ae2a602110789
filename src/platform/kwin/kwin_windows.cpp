/*
 * Turns KWin's latest snapshot into the window list, the screens and the pointer location, reading
 * `connection_.state()` anew on each call. Screens and the pointer go to toolkit space, with y up
 * from the primary screen's bottom. Window bounds keep y down and are only shifted so the primary
 * screen's top-left is (0,0).
 */
#include "platform/kwin/kwin_windows.h"

namespace vt {
namespace {

// KWin's logical coordinates (y down from the desktop's top) to toolkit space (y up from the
// primary screen's bottom).
Rect toToolkit(const Rect& r, const KWinState& state) {
  const Point origin = state.primaryOrigin();
  const double bottom = origin.y + state.primaryHeight();
  // The rectangle's lower edge is flipped against the primary screen's bottom: with origin (0,0)
  // and height 1080, y 100 and height 200 give toolkit y 1080 - 300 = 780.
  return {{r.origin.x - origin.x, bottom - (r.origin.y + r.size.height)}, r.size};
}

Screen toScreen(const KWinScreen& screen, const KWinState& state) {
  return {toToolkit(screen.frame, state), toToolkit(screen.maximizeArea, state)};
}

}  // namespace

std::vector<WindowInfo> KWinWindowList::onScreenWindows() {
  const KWinState& state = connection_.state();
  const Point origin = state.primaryOrigin();
  std::vector<WindowInfo> list;
  for (const KWinWindow& window : state.windows) {
    if (window.minimized) continue;
    WindowInfo entry = {
        {windowinfo::kLayer, 0},
        {windowinfo::kBounds,
         {{windowinfo::kX, window.frame.origin.x - origin.x},
          {windowinfo::kY, window.frame.origin.y - origin.y},
          {windowinfo::kWidth, window.frame.size.width},
          {windowinfo::kHeight, window.frame.size.height}}},
        {windowinfo::kOwnerName, window.resourceClass},
    };
    // The owner's PID is added only when positive; otherwise the entry has no such key.
    if (window.pid > 0) entry[windowinfo::kOwnerPID] = window.pid;
    list.push_back(std::move(entry));
  }
  return list;
}

std::vector<Screen> KWinScreens::screens() const {
  const KWinState& state = connection_.state();
  std::vector<Screen> result;
  for (const KWinScreen& screen : state.screens) result.push_back(toScreen(screen, state));
  return result;
}

std::optional<Screen> KWinScreens::mainScreen() const {
  const KWinState& state = connection_.state();
  // With no screens there is no main screen.
  if (state.screens.empty()) return std::nullopt;
  // The main screen holds the active window's centre; with no active window, or a centre on no
  // screen, it is the first output.
  if (const KWinWindow* active = state.window(state.active)) {
    const Point middle{active->frame.midX(), active->frame.midY()};
    for (const KWinScreen& screen : state.screens)
      if (screen.frame.contains(middle)) return toScreen(screen, state);
  }
  return toScreen(state.screens.front(), state);
}

Point KWinScreens::pointerLocation() const {
  const KWinState& state = connection_.state();
  const Point origin = state.primaryOrigin();
  // Same flip as for rectangles: origin y 0 and height 1080 turn cursor y 100 into 980.
  return {state.cursor.x - origin.x, origin.y + state.primaryHeight() - state.cursor.y};
}

}  // namespace vt
