#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace vt {

// The accessibility interface of a desktop whose window manager knows the windows but offers no
// tree of controls (an X11 manager through EWMH, KWin through its script, ...). The elements are
// few and made up from the windows:
// - the system-wide element ("AXSystemWide"), which answers `elementAtPosition`;
// - an application per process id ("AXApplication"): "AXFrontmost" (read; writing true
//   activates its focused window), "AXFocusedWindow" (the active window when it is one of the
//   process's, else its front window), "AXChildren" (its windows, front to back); a process
//   without a window is no application the manager can tell of;
// - a window per managed window ("AXWindow"), subrole "AXDialog" for dialogs and
//   "AXStandardWindow" for the others: "AXTitle", "AXPosition" and "AXSize" (of its frame,
//   decoration included), "AXMinimized", "AXFullScreen", "AXMain" (it is its application's
//   focused window; writing true activates it), "AXParent" (its application), "AXZoomButton" and
//   "AXChildren" (the zoom button); action "AXRaise" (raise and activate);
// - the zoom button of a window the manager lets maximize ("AXButton", subrole "AXZoomButton"):
//   "AXPress" toggles the maximized state, as the title bar's maximize button does.
// There is no "AXDefaultButton" (the window mover then types Return) and no sheet. Nothing here
// waits for another application, so messaging timeouts have nothing to bound.
//
// Each desktop's back end answers the few questions below about its windows and carries out the
// changes; what the elements are and what each attribute means stays the same on all of them.
// `WindowId` names a window for as long as it lives (an X window, KWin's internal id). Points are
// in accessibility space (y down from the top-left of the primary screen).
template <typename WindowId>
class WindowManagerAccessibility : public Accessibility {
 public:
  AXElement systemWide() override { return make(Kind::systemWide, 0, WindowId{}); }
  AXElement application(int pid) override { return make(Kind::application, pid, WindowId{}); }
  AXElement window(const WindowId& id) { return make(Kind::window, 0, id); }

  // The window of a window element or of its zoom button; none for other elements.
  static std::optional<WindowId> windowOf(const AXElement& element) {
    const ElementData* data = dataOf(element);
    if (data == nullptr || (data->kind != Kind::window && data->kind != Kind::zoomButton))
      return std::nullopt;
    return data->window;
  }

  bool setMessagingTimeout(const AXElement& element, float) override {
    return dataOf(element) != nullptr;
  }

  AXElement elementAtPosition(const AXElement& root, float x, float y) override {
    const ElementData* data = dataOf(root);
    if (data == nullptr) return {};
    std::optional<WindowId> found = windowAt({x, y});
    if (!found) return {};
    switch (data->kind) {
      case Kind::systemWide:
        break;
      case Kind::application:
        if (pidOf(*found) != data->pid) return {};
        break;
      case Kind::window:
      case Kind::zoomButton:
        if (*found != data->window) return {};
        break;
    }
    return window(*found);
  }

  std::optional<int> pid(const AXElement& element) override {
    const ElementData* data = dataOf(element);
    if (data == nullptr || data->kind == Kind::systemWide) return std::nullopt;
    if (data->kind == Kind::application) return data->pid;
    return pidOf(data->window);
  }

  std::optional<AXValue> attribute(const AXElement& element, const std::string& name) override {
    const ElementData* data = dataOf(element);
    if (data == nullptr || !isReachable()) return std::nullopt;
    switch (data->kind) {
      case Kind::systemWide:
        if (name == ax::kRole) return AXValue(std::string("AXSystemWide"));
        return std::nullopt;
      case Kind::application:
        return applicationAttribute(data->pid, name);
      case Kind::window:
        if (!hasWindow(data->window)) return std::nullopt;
        return windowAttribute(data->window, name);
      case Kind::zoomButton:
        if (name == ax::kRole) return AXValue(std::string(ax::kButtonRole));
        if (name == ax::kSubrole) return AXValue(std::string("AXZoomButton"));
        if (name == ax::kParent || name == ax::kWindow) return AXValue(window(data->window));
        return std::nullopt;
    }
    return std::nullopt;
  }

  bool setAttribute(const AXElement& element, const std::string& name,
                    const AXValue& value) override {
    const ElementData* data = dataOf(element);
    if (data == nullptr || !isReachable()) return false;
    if (data->kind == Kind::window)
      return hasWindow(data->window) && setWindowAttribute(data->window, name, value);
    if (data->kind == Kind::application && name == ax::kFrontmost) {
      const bool* on = std::get_if<bool>(&value);
      if (on == nullptr || !*on) return false;  // an application cannot be sent to the back
      std::optional<WindowId> focused = focusedWindowOf(data->pid);
      return focused && activate(*focused);
    }
    return false;
  }

  bool performAction(const AXElement& element, const std::string& action) override {
    const ElementData* data = dataOf(element);
    if (data == nullptr || !isReachable()) return false;
    if (data->kind == Kind::window && action == ax::kRaise)
      return hasWindow(data->window) && raise(data->window);
    if (data->kind == Kind::zoomButton && action == ax::kPress) {
      std::optional<bool> maximized = isMaximized(data->window);
      return maximized && setMaximized(data->window, !*maximized);
    }
    return false;
  }

 protected:
  // Whether the window system can be asked at all (a connection that has not died).
  virtual bool isReachable() { return true; }
  // Whether the window is known to exist; a back end that finds out only by asking answers true
  // and lets each read of a window that has gone fail.
  virtual bool hasWindow(const WindowId& id) = 0;
  // The front window that is shown at the point.
  virtual std::optional<WindowId> windowAt(Point point) = 0;
  virtual std::optional<int> pidOf(const WindowId& id) = 0;
  // The process's windows, front to back.
  virtual std::vector<WindowId> windowsOf(int pid) = 0;
  virtual std::optional<WindowId> activeWindow() = 0;
  virtual std::optional<std::string> title(const WindowId& id) = 0;
  virtual bool isDialog(const WindowId& id) = 0;
  // The frame, decoration included, in accessibility space.
  virtual std::optional<Rect> frame(const WindowId& id) = 0;
  virtual std::optional<bool> isMinimized(const WindowId& id) = 0;
  virtual std::optional<bool> isFullScreen(const WindowId& id) = 0;
  // Maximized both ways, as the zoom button shows it.
  virtual std::optional<bool> isMaximized(const WindowId& id) = 0;
  virtual bool canMaximize(const WindowId& id) = 0;

  // Changes return true once the manager has been asked; it acts on them a moment later.
  // Moves the frame's top-left corner to `origin` and gives the frame the outer `size`; what is
  // absent stays as it is.
  virtual bool setFrame(const WindowId& id, std::optional<Point> origin,
                        std::optional<Size> size) = 0;
  virtual bool activate(const WindowId& id) = 0;
  virtual bool minimize(const WindowId& id) = 0;
  virtual bool setFullScreen(const WindowId& id, bool on) = 0;
  virtual bool setMaximized(const WindowId& id, bool on) = 0;
  // Brings the window to the front and activates it.
  virtual bool raise(const WindowId& id) = 0;

 private:
  enum class Kind { systemWide, application, window, zoomButton };

  // What an element handle stands for.
  class ElementData : public AXElementData {
   public:
    ElementData(Kind elementKind, int elementPid, WindowId elementWindow)
        : kind(elementKind), pid(elementPid), window(std::move(elementWindow)) {}

    bool isEqual(const AXElementData& other) const override {
      const auto* element = dynamic_cast<const ElementData*>(&other);
      return element != nullptr && element->kind == kind && element->pid == pid &&
             element->window == window;
    }

    const Kind kind;
    const int pid;          // applications only
    const WindowId window;  // windows and zoom buttons
  };

  static AXElement make(Kind kind, int pid, WindowId window) {
    return AXElement(std::make_shared<const ElementData>(kind, pid, std::move(window)));
  }

  static const ElementData* dataOf(const AXElement& element) {
    return dynamic_cast<const ElementData*>(element.data());
  }

  std::optional<WindowId> focusedWindowOf(int pid) {
    std::vector<WindowId> owned = windowsOf(pid);
    if (owned.empty()) return std::nullopt;
    std::optional<WindowId> active = activeWindow();
    if (active && std::find(owned.begin(), owned.end(), *active) != owned.end()) return active;
    return owned.front();
  }

  std::optional<AXValue> applicationAttribute(int pid, const std::string& name) {
    if (name == ax::kRole) return AXValue(std::string(ax::kApplicationRole));
    std::vector<WindowId> owned = windowsOf(pid);
    if (owned.empty()) return std::nullopt;
    if (name == ax::kFrontmost) {
      std::optional<WindowId> active = activeWindow();
      return AXValue(active && pidOf(*active) == pid);
    }
    if (name == ax::kFocusedWindow) {
      if (std::optional<WindowId> focused = focusedWindowOf(pid)) return AXValue(window(*focused));
      return std::nullopt;
    }
    if (name == ax::kChildren) {
      AXElementList children;
      for (const WindowId& each : owned) children.push_back(window(each));
      return AXValue(std::move(children));
    }
    return std::nullopt;
  }

  std::optional<AXValue> windowAttribute(const WindowId& id, const std::string& name) {
    if (name == ax::kRole) return AXValue(std::string(ax::kWindowRole));
    if (name == ax::kSubrole)
      return AXValue(std::string(isDialog(id) ? ax::kDialogSubrole : ax::kStandardWindowSubrole));
    if (name == ax::kPosition || name == ax::kSize) {
      std::optional<Rect> shown = frame(id);
      if (!shown) return std::nullopt;
      if (name == ax::kSize) return AXValue(shown->size);
      return AXValue(shown->origin);
    }
    if (name == ax::kMinimized || name == ax::kFullScreen) {
      std::optional<bool> on = name == ax::kMinimized ? isMinimized(id) : isFullScreen(id);
      if (!on) return std::nullopt;
      return AXValue(*on);
    }
    if (name == ax::kTitle) {
      std::optional<std::string> text = title(id);
      if (!text) return std::nullopt;
      return AXValue(std::move(*text));
    }
    if (name == ax::kMain) {
      std::optional<int> owner = pidOf(id);
      if (!owner) return AXValue(activeWindow() == id);
      return AXValue(focusedWindowOf(*owner) == id);
    }
    if (name == ax::kParent) {
      std::optional<int> owner = pidOf(id);
      if (!owner) return std::nullopt;
      return AXValue(application(*owner));
    }
    if (name == ax::kZoomButton || name == ax::kChildren) {
      AXElementList children;
      if (canMaximize(id)) children.push_back(make(Kind::zoomButton, 0, id));
      if (name == ax::kChildren) return AXValue(std::move(children));
      if (children.empty()) return std::nullopt;
      return AXValue(children.front());
    }
    return std::nullopt;
  }

  bool setWindowAttribute(const WindowId& id, const std::string& name, const AXValue& value) {
    if (name == ax::kPosition) {
      const Point* position = std::get_if<Point>(&value);
      return position != nullptr && setFrame(id, *position, std::nullopt);
    }
    if (name == ax::kSize) {
      // No window can be shown without a size; a manager would make one up of its own.
      const Size* size = std::get_if<Size>(&value);
      if (size == nullptr || size->width <= 0 || size->height <= 0) return false;
      return setFrame(id, std::nullopt, *size);
    }
    const bool* on = std::get_if<bool>(&value);
    if (on == nullptr) return false;
    if (name == ax::kMinimized) return *on ? minimize(id) : activate(id);
    if (name == ax::kFullScreen) return setFullScreen(id, *on);
    if (name == ax::kMain) return *on && activate(id);
    return false;
  }
};

}  // namespace vt
