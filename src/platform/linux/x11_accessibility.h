#pragma once

#include <optional>
#include <string>

#include "platform/accessibility.h"
#include "platform/linux/x11_types.h"
#include "platform/linux/x11_windows.h"

namespace vt {

class X11Connection;

// The accessibility interface on an X display: other applications' windows as elements, built
// from what EWMH and ICCCM tell of them (main thread).
//
// X11 has no tree of controls, so the elements are few and made up from the windows:
// - the system-wide element ("AXSystemWide"), which answers `elementAtPosition`;
// - an application per process id ("AXApplication"): "AXFrontmost" (read; writing true
//   activates its focused window), "AXFocusedWindow" (the active window when it is one of the
//   process's, else its front window), "AXChildren" (its windows, front to back);
// - a window per managed client window ("AXWindow"), subrole "AXDialog" for dialog-type and
//   transient windows and "AXStandardWindow" for the others: "AXTitle", "AXPosition" and
//   "AXSize", "AXMinimized", "AXFullScreen", "AXMain" (it is its application's focused window;
//   writing true activates it), "AXParent" (its application), "AXZoomButton" and "AXChildren"
//   (the zoom button); actions "AXRaise" (raise and activate);
// - the zoom button of a window the manager lets maximize ("AXButton", subrole
//   "AXZoomButton"): "AXPress" toggles the manager's maximized state, as the title bar's
//   maximize button does.
// There is no "AXDefaultButton" (the window mover then types Return) and no sheet.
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
// the request is sent, and a read right after may still see the old state. Nothing here waits
// for another application, so messaging timeouts have nothing to bound.
class X11Accessibility : public Accessibility {
 public:
  // `connection` is the main thread's and outlives every element handed out.
  explicit X11Accessibility(X11Connection& connection);

  // True when the display is there and offers XTest, which the program's key posting needs. X11
  // asks no permission, so there is never a prompt.
  bool isTrusted(bool prompt) override;
  AXElement systemWide() override;
  AXElement application(int pid) override;
  bool setMessagingTimeout(const AXElement& element, float seconds) override;
  AXElement elementAtPosition(const AXElement& root, float x, float y) override;
  std::optional<int> pid(const AXElement& element) override;
  std::optional<AXValue> attribute(const AXElement& element, const std::string& name) override;
  bool setAttribute(const AXElement& element, const std::string& name,
                    const AXValue& value) override;
  bool performAction(const AXElement& element, const std::string& action) override;

  // The element of a client window.
  AXElement window(X11Window window);
  // The client window of a window element or of its zoom button; none for other elements.
  static std::optional<X11Window> windowOf(const AXElement& element);

 private:
  std::optional<X11Window> focusedWindowOf(int pid);
  bool canMaximize(X11Window window);
  std::optional<AXValue> applicationAttribute(int pid, const std::string& name);
  std::optional<AXValue> windowAttribute(X11Window window, const std::string& name);
  bool setWindowAttribute(X11Window window, const std::string& name, const AXValue& value);
  bool setWindowFrame(X11Window window, std::optional<Point> origin, std::optional<Size> size);
  // Asks the manager to let go of the window's maximized state and waits a moment for it, so
  // that the frame extents read afterwards are those of the restored window.
  bool unmaximize(X11Window window);

  X11Connection& connection_;
  X11Windows windows_;
  bool hasXTest_ = false;
};

}  // namespace vt
