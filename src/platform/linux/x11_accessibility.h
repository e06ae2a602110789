#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/window_manager_accessibility.h"
#include "platform/linux/x11_types.h"
#include "platform/linux/x11_windows.h"

namespace vt {

class X11Connection;

// The accessibility interface on an X display: other applications' windows as elements (see
// `WindowManagerAccessibility`), built from what EWMH and ICCCM tell of them (main thread). A
// window is each managed client window; dialog-type and transient windows are dialogs.
//
// Positions are in accessibility space: root-window pixels less the primary monitor's origin.
// A window's position and size are those of its frame, title bar and borders included, as the
// user sees the window: reading gives the frame, and writing moves the frame's top-left corner
// there or gives the frame that outer size, the client getting the size less the borders. A
// window the manager keeps maximized is let go of its maximized state first, since a manager
// does not move or resize such a window, and keeps the frame it shows; the write waits up to
// 0.1 s for the manager to restore it, as its borders may change with it.
//
// Changes go to the window manager, which acts on them asynchronously: a write returns when
// the request is sent, and a read right after may still see the old state.
class X11Accessibility : public WindowManagerAccessibility<X11Window> {
 public:
  // `connection` is the main thread's and outlives every element handed out.
  explicit X11Accessibility(X11Connection& connection);

  // True when the display is there and offers XTest, which the program's key posting needs. X11
  // asks no permission, so there is never a prompt.
  bool isTrusted(bool prompt) override;

 protected:
  bool isReachable() override;
  // Asking is the only way to find out.
  bool hasWindow(const X11Window&) override { return true; }
  std::optional<X11Window> windowAt(Point point) override;
  std::optional<int> pidOf(const X11Window& window) override;
  std::vector<X11Window> windowsOf(int pid) override;
  std::optional<X11Window> activeWindow() override;
  std::optional<std::string> title(const X11Window& window) override;
  bool isDialog(const X11Window& window) override;
  std::optional<Rect> frame(const X11Window& window) override;
  std::optional<bool> isMinimized(const X11Window& window) override;
  std::optional<bool> isFullScreen(const X11Window& window) override;
  std::optional<bool> isMaximized(const X11Window& window) override;
  bool canMaximize(const X11Window& window) override;
  bool setFrame(const X11Window& window, std::optional<Point> origin,
                std::optional<Size> size) override;
  bool activate(const X11Window& window) override;
  bool minimize(const X11Window& window) override;
  bool setFullScreen(const X11Window& window, bool on) override;
  bool setMaximized(const X11Window& window, bool on) override;
  bool raise(const X11Window& window) override;

 private:
  // Asks the manager to let go of the window's maximized state and waits a moment for it, so
  // that the frame extents read afterwards are those of the restored window.
  bool unmaximize(X11Window window);

  X11Connection& connection_;
  X11Windows windows_;
  bool hasXTest_ = false;
};

}  // namespace vt
