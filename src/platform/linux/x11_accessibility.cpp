#include "platform/linux/x11_accessibility.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_spaces.h"

namespace vt {
namespace {

// How long a write to a maximized window waits for the manager to restore it and its borders.
// Managers answer within a few milliseconds; the bound keeps one that does not, or one whose
// borders stay the same, from holding the main thread longer.
constexpr std::chrono::milliseconds kManagerAnswerWait{100};

}  // namespace

X11Accessibility::X11Accessibility(X11Connection& connection)
    : connection_(connection), windows_(connection) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  hasXTest_ = connection_.isAlive() &&
              XTestQueryExtension(connection_.display(), &eventBase, &errorBase, &major, &minor);
}

bool X11Accessibility::isTrusted(bool) {
  return hasXTest_ && connection_.isAlive();
}

bool X11Accessibility::isReachable() {
  return connection_.isAlive();
}

std::optional<X11Window> X11Accessibility::windowAt(Point point) {
  return windows_.clientAt(X11Spaces::of(windows_).rootPoint(point));
}

std::optional<int> X11Accessibility::pidOf(const X11Window& window) {
  return windows_.pidOf(window);
}

std::vector<X11Window> X11Accessibility::windowsOf(int pid) {
  return windows_.windowsOfPid(pid);
}

std::optional<X11Window> X11Accessibility::activeWindow() {
  return windows_.activeWindow();
}

std::optional<std::string> X11Accessibility::title(const X11Window& window) {
  auto title = connection_.textProperty(window, "_NET_WM_NAME");
  if (!title) title = connection_.textProperty(window, "WM_NAME");
  return title;
}

bool X11Accessibility::isDialog(const X11Window& window) {
  return windows_.windowType(window) == X11WindowType::dialog;
}

std::optional<Rect> X11Accessibility::frame(const X11Window& window) {
  std::optional<Rect> frame = windows_.frameGeometry(window);
  if (!frame) return std::nullopt;
  return X11Spaces::of(windows_).accessibilityRect(*frame);
}

std::optional<bool> X11Accessibility::isMinimized(const X11Window& window) {
  std::optional<X11WindowStates> states = windows_.states(window);
  if (!states) return std::nullopt;
  return states->hidden || windows_.isIconic(window);
}

std::optional<bool> X11Accessibility::isFullScreen(const X11Window& window) {
  std::optional<X11WindowStates> states = windows_.states(window);
  if (!states) return std::nullopt;
  return states->fullscreen;
}

std::optional<bool> X11Accessibility::isMaximized(const X11Window& window) {
  std::optional<X11WindowStates> states = windows_.states(window);
  if (!states) return std::nullopt;
  return states->maximizedHorz && states->maximizedVert;
}

bool X11Accessibility::canMaximize(const X11Window& window) {
  // Without the list the manager restricts nothing.
  auto allowed = connection_.longsProperty(window, "_NET_WM_ALLOWED_ACTIONS");
  if (!allowed) return true;
  for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    auto atom = static_cast<long>(connection_.atom(action));
    if (std::find(allowed->begin(), allowed->end(), atom) != allowed->end()) return true;
  }
  return false;
}

bool X11Accessibility::activate(const X11Window& window) {
  return windows_.activate(window);
}

bool X11Accessibility::minimize(const X11Window& window) {
  return windows_.iconify(window);
}

bool X11Accessibility::setFullScreen(const X11Window& window, bool on) {
  return windows_.setFullscreen(window, on);
}

bool X11Accessibility::setMaximized(const X11Window& window, bool on) {
  return windows_.setMaximized(window, on);
}

bool X11Accessibility::raise(const X11Window& window) {
  bool raised = windows_.raise(window);
  return windows_.activate(window) && raised;
}

bool X11Accessibility::setFrame(const X11Window& window, std::optional<Point> origin,
                                std::optional<Size> size) {
  std::optional<X11WindowStates> states = windows_.states(window);
  if (!states) return false;
  if (origin) origin = X11Spaces::of(windows_).rootPoint(*origin);
  if (states->maximizedHorz || states->maximizedVert) {
    // The manager restores the frame from before it maximized; the window should keep the
    // frame the user sees instead, less what this write changes.
    std::optional<Rect> shown = windows_.frameGeometry(window);
    if (!shown || !unmaximize(window)) return false;
    return windows_.setFrame(window, origin.value_or(shown->origin), size.value_or(shown->size));
  }
  return windows_.setFrame(window, origin, size);
}

bool X11Accessibility::unmaximize(X11Window window) {
  Display* display = connection_.display();
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  // Told of the manager's answer; this connection's own interest in the window stays.
  XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
  std::optional<X11FrameExtents> maximizedExtents = windows_.frameExtents(window);
  bool sent = windows_.setMaximized(window, false);
  const auto deadline = std::chrono::steady_clock::now() + kManagerAnswerWait;
  while (sent) {
    // Managers change the state and the borders one after the other, in either order.
    std::optional<X11WindowStates> states = windows_.states(window);
    if (!states) break;
    bool restored = !states->maximizedHorz && !states->maximizedVert;
    if (restored && windows_.frameExtents(window) != maximizedExtents) break;
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    connection_.dropPendingEvents();
    pollfd wait{connection_.fileDescriptor(), POLLIN, 0};
    poll(&wait, 1, static_cast<int>(left.count()));
  }
  XSelectInput(display, window, attributes.your_event_mask);
  connection_.dropPendingEvents();
  return sent;
}

}  // namespace vt
