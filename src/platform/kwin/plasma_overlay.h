#pragma once

#include <QPoint>
#include <memory>

class QWindow;
struct org_kde_plasma_surface;
struct wl_surface;

namespace vt {

// Gives one of the program's own windows, shown by Qt natively on KWin's Wayland, the place of an
// on-screen display: KWin stacks it above every window (full-screen ones too), never gives it
// focus, keeps it off the task bar and the task switcher, and puts it where the program says.
//
// Wayland leaves stacking and placing to the compositor, and the protocol made for this
// (wlr layer-shell, overlay layer) has no protocol file on Debian 12 to build a client from, nor a
// Qt 6 integration there; KWin's own plasma-shell protocol, which Debian ships, does the same for
// KWin. A layer-shell surface for wlroots compositors would take this class's place behind the
// same panels.
//
// Qt makes a new Wayland surface every time a window is shown (and drops it when hidden), so the
// role is given after each `show()` and taken away before each `hide()`. Main thread.
class PlasmaOverlay {
 public:
  // Null when Qt does not run on Wayland or the compositor offers no plasma shell.
  static std::unique_ptr<PlasmaOverlay> forWindow(QWindow& window);
  ~PlasmaOverlay();
  PlasmaOverlay(const PlasmaOverlay&) = delete;
  PlasmaOverlay& operator=(const PlasmaOverlay&) = delete;

  // After the window was shown: gives its surface the role (once per surface) and puts its
  // top-left corner at `topLeft` (global logical coordinates, y down).
  void shown(QPoint topLeft);
  // Before the window is hidden.
  void hiding();
  // Moves the shown window's top-left corner to `topLeft`.
  void moveTo(QPoint topLeft);

 private:
  explicit PlasmaOverlay(QWindow& window) : window_(window) {}
  void release();

  QWindow& window_;
  wl_surface* surface_ = nullptr;  // the surface that holds the role
  org_kde_plasma_surface* plasma_ = nullptr;
};

}  // namespace vt
