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

constexpr const char* kSystemWideRole = "AXSystemWide";
constexpr const char* kZoomButtonSubrole = "AXZoomButton";
// How long a write to a maximized window waits for the manager to restore it and its borders.
// Managers answer within a few milliseconds; the bound keeps one that does not, or one whose
// borders stay the same, from holding the main thread longer.
constexpr std::chrono::milliseconds kManagerAnswerWait{100};

// What an element handle stands for.
class X11ElementData : public AXElementData {
 public:
  enum class Kind { systemWide, application, window, zoomButton };

  X11ElementData(Kind elementKind, int elementPid, X11Window elementWindow)
      : kind(elementKind), pid(elementPid), window(elementWindow) {}

  bool isEqual(const AXElementData& other) const override {
    const auto* element = dynamic_cast<const X11ElementData*>(&other);
    return element != nullptr && element->kind == kind && element->pid == pid &&
           element->window == window;
  }

  const Kind kind;
  const int pid;           // applications only
  const X11Window window;  // windows and zoom buttons
};
using Kind = X11ElementData::Kind;

AXElement make(Kind kind, int pid, X11Window window) {
  return AXElement(std::make_shared<const X11ElementData>(kind, pid, window));
}

const X11ElementData* dataOf(const AXElement& element) {
  return dynamic_cast<const X11ElementData*>(element.data());
}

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

AXElement X11Accessibility::systemWide() {
  return make(Kind::systemWide, 0, kNoX11Window);
}

AXElement X11Accessibility::application(int pid) {
  return make(Kind::application, pid, kNoX11Window);
}

AXElement X11Accessibility::window(X11Window window) {
  return make(Kind::window, 0, window);
}

std::optional<X11Window> X11Accessibility::windowOf(const AXElement& element) {
  const X11ElementData* data = dataOf(element);
  if (data == nullptr || (data->kind != Kind::window && data->kind != Kind::zoomButton))
    return std::nullopt;
  return data->window;
}

bool X11Accessibility::setMessagingTimeout(const AXElement& element, float) {
  return dataOf(element) != nullptr;
}

AXElement X11Accessibility::elementAtPosition(const AXElement& root, float x, float y) {
  const X11ElementData* data = dataOf(root);
  if (data == nullptr) return {};
  std::optional<X11Window> found = windows_.clientAt(
      X11Spaces::of(windows_).rootPoint({static_cast<double>(x), static_cast<double>(y)}));
  if (!found) return {};
  switch (data->kind) {
    case Kind::systemWide:
      break;
    case Kind::application:
      if (windows_.pidOf(*found) != data->pid) return {};
      break;
    case Kind::window:
    case Kind::zoomButton:
      if (*found != data->window) return {};
      break;
  }
  return window(*found);
}

std::optional<int> X11Accessibility::pid(const AXElement& element) {
  const X11ElementData* data = dataOf(element);
  if (data == nullptr) return std::nullopt;
  switch (data->kind) {
    case Kind::systemWide:
      return std::nullopt;
    case Kind::application:
      return data->pid;
    case Kind::window:
    case Kind::zoomButton:
      return windows_.pidOf(data->window);
  }
  return std::nullopt;
}

std::optional<X11Window> X11Accessibility::focusedWindowOf(int pid) {
  std::vector<X11Window> owned = windows_.windowsOfPid(pid);
  if (owned.empty()) return std::nullopt;
  std::optional<X11Window> active = windows_.activeWindow();
  if (active && std::find(owned.begin(), owned.end(), *active) != owned.end()) return *active;
  return owned.front();
}

bool X11Accessibility::canMaximize(X11Window window) {
  // Without the list the manager restricts nothing.
  auto allowed = connection_.longsProperty(window, "_NET_WM_ALLOWED_ACTIONS");
  if (!allowed) return true;
  for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
    auto atom = static_cast<long>(connection_.atom(action));
    if (std::find(allowed->begin(), allowed->end(), atom) != allowed->end()) return true;
  }
  return false;
}

std::optional<AXValue> X11Accessibility::attribute(const AXElement& element,
                                                   const std::string& name) {
  const X11ElementData* data = dataOf(element);
  if (data == nullptr || !connection_.isAlive()) return std::nullopt;
  switch (data->kind) {
    case Kind::systemWide:
      if (name == ax::kRole) return AXValue(std::string(kSystemWideRole));
      return std::nullopt;
    case Kind::application:
      return applicationAttribute(data->pid, name);
    case Kind::window:
      return windowAttribute(data->window, name);
    case Kind::zoomButton:
      if (name == ax::kRole) return AXValue(std::string(ax::kButtonRole));
      if (name == ax::kSubrole) return AXValue(std::string(kZoomButtonSubrole));
      if (name == ax::kParent || name == ax::kWindow) return AXValue(window(data->window));
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<AXValue> X11Accessibility::applicationAttribute(int pid, const std::string& name) {
  if (name == ax::kRole) return AXValue(std::string(ax::kApplicationRole));
  std::vector<X11Window> owned = windows_.windowsOfPid(pid);
  if (owned.empty()) return std::nullopt;  // no such application, as far as X11 can tell
  if (name == ax::kFrontmost) {
    std::optional<X11Window> active = windows_.activeWindow();
    return AXValue(active && windows_.pidOf(*active) == pid);
  }
  if (name == ax::kFocusedWindow) {
    if (auto focused = focusedWindowOf(pid)) return AXValue(window(*focused));
    return std::nullopt;
  }
  if (name == ax::kChildren) {
    AXElementList children;
    for (X11Window each : owned) children.push_back(window(each));
    return AXValue(std::move(children));
  }
  return std::nullopt;
}

std::optional<AXValue> X11Accessibility::windowAttribute(X11Window window,
                                                         const std::string& name) {
  if (name == ax::kRole) return AXValue(std::string(ax::kWindowRole));
  if (name == ax::kSubrole) {
    bool dialog = windows_.windowType(window) == X11WindowType::dialog;
    return AXValue(std::string(dialog ? ax::kDialogSubrole : ax::kStandardWindowSubrole));
  }
  if (name == ax::kPosition || name == ax::kSize) {
    std::optional<Rect> frame = windows_.frameGeometry(window);
    if (!frame) return std::nullopt;
    if (name == ax::kSize) return AXValue(frame->size);
    return AXValue(X11Spaces::of(windows_).accessibilityPoint(frame->origin));
  }
  if (name == ax::kMinimized) {
    std::optional<X11WindowStates> states = windows_.states(window);
    if (!states) return std::nullopt;
    return AXValue(states->hidden || windows_.isIconic(window));
  }
  if (name == ax::kFullScreen) {
    std::optional<X11WindowStates> states = windows_.states(window);
    if (!states) return std::nullopt;
    return AXValue(states->fullscreen);
  }
  if (name == ax::kTitle) {
    auto title = connection_.textProperty(window, "_NET_WM_NAME");
    if (!title) title = connection_.textProperty(window, "WM_NAME");
    if (!title) return std::nullopt;
    return AXValue(*title);
  }
  std::optional<int> owner = windows_.pidOf(window);
  if (name == ax::kMain) {
    if (!owner) return AXValue(windows_.activeWindow() == window);
    return AXValue(focusedWindowOf(*owner) == window);
  }
  if (name == ax::kParent) {
    if (!owner) return std::nullopt;
    return AXValue(application(*owner));
  }
  if (name == ax::kZoomButton || name == ax::kChildren) {
    AXElementList children;
    if (canMaximize(window)) children.push_back(make(Kind::zoomButton, 0, window));
    if (name == ax::kChildren) return AXValue(std::move(children));
    if (children.empty()) return std::nullopt;
    return AXValue(children.front());
  }
  return std::nullopt;
}

bool X11Accessibility::setAttribute(const AXElement& element, const std::string& name,
                                    const AXValue& value) {
  const X11ElementData* data = dataOf(element);
  if (data == nullptr || !connection_.isAlive()) return false;
  if (data->kind == Kind::window) return setWindowAttribute(data->window, name, value);
  if (data->kind == Kind::application && name == ax::kFrontmost) {
    const bool* on = std::get_if<bool>(&value);
    if (on == nullptr || !*on) return false;  // an application cannot be sent to the back
    std::optional<X11Window> focused = focusedWindowOf(data->pid);
    return focused && windows_.activate(*focused);
  }
  return false;
}

bool X11Accessibility::setWindowAttribute(X11Window window, const std::string& name,
                                          const AXValue& value) {
  if (name == ax::kPosition) {
    const Point* position = std::get_if<Point>(&value);
    if (position == nullptr) return false;
    return setWindowFrame(window, X11Spaces::of(windows_).rootPoint(*position), std::nullopt);
  }
  if (name == ax::kSize) {
    const Size* size = std::get_if<Size>(&value);
    if (size == nullptr) return false;
    return setWindowFrame(window, std::nullopt, *size);
  }
  const bool* on = std::get_if<bool>(&value);
  if (on == nullptr) return false;
  if (name == ax::kMinimized) return *on ? windows_.iconify(window) : windows_.activate(window);
  if (name == ax::kFullScreen) return windows_.setFullscreen(window, *on);
  if (name == ax::kMain) return *on && windows_.activate(window);
  return false;
}

bool X11Accessibility::setWindowFrame(X11Window window, std::optional<Point> origin,
                                      std::optional<Size> size) {
  std::optional<X11WindowStates> states = windows_.states(window);
  if (!states) return false;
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

bool X11Accessibility::performAction(const AXElement& element, const std::string& action) {
  const X11ElementData* data = dataOf(element);
  if (data == nullptr || !connection_.isAlive()) return false;
  if (data->kind == Kind::window && action == ax::kRaise) {
    bool raised = windows_.raise(data->window);
    return windows_.activate(data->window) && raised;
  }
  if (data->kind == Kind::zoomButton && action == ax::kPress) {
    std::optional<X11WindowStates> states = windows_.states(data->window);
    if (!states) return false;
    return windows_.setMaximized(data->window, !(states->maximizedHorz && states->maximizedVert));
  }
  return false;
}

}  // namespace vt
