#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/linux/x11_types.h"

namespace vt {

class X11Connection;

// What the search for the client under the pointer needs to know of the server's window tree;
// X11Windows asks the server, tests describe a tree by hand.
class X11WindowTree {
 public:
  virtual ~X11WindowTree() = default;
  // The child of `parent` that holds the pointer (as input goes: windows that let input through
  // are not hit), or none when the pointer is on `parent` itself.
  virtual std::optional<X11Window> childUnderPointer(X11Window parent) = 0;
  // The window is a client's top-level window (it carries WM_STATE).
  virtual bool isClient(X11Window window) = 0;
  // Children, bottom to top.
  virtual std::vector<X11Window> children(X11Window window) = 0;
};

// The client window under the pointer: follows the pointer from the root down through the
// window manager's frame to the first window with WM_STATE. With the pointer on the frame's own
// parts (title bar, border) the client is the one inside that frame, searched breadth first from
// the top. None on the bare root window, and for top-level windows without a client (menus).
std::optional<X11Window> findClientUnderPointer(X11WindowTree& tree, X11Window root);

// Distances from the client window's edges to the frame's (_NET_FRAME_EXTENTS).
struct X11FrameExtents {
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
  friend bool operator==(const X11FrameExtents&, const X11FrameExtents&) = default;
};

// The kinds of window EWMH names (_NET_WM_WINDOW_TYPE), reduced to what the program tells apart.
enum class X11WindowType { normal, dialog, utility, toolbar, menu, splash, dock, desktop };

// _NET_WM_STATE flags the program reads or sets.
struct X11WindowStates {
  bool fullscreen = false;
  bool maximizedVert = false;
  bool maximizedHorz = false;
  bool hidden = false;  // minimized, or shaded out of sight
  bool above = false;
  bool below = false;
  bool modal = false;
  friend bool operator==(const X11WindowStates&, const X11WindowStates&) = default;
};

// The window level a window has among others, in the numbers the program's window list uses:
// 0 for ordinary application windows and dialogs, 3 for windows kept above, 20 for docks and
// panels, and the desktop level (-2147483623) for the desktop.
int windowLayer(X11WindowType type, const X11WindowStates& states);
inline constexpr int kDesktopWindowLayer = -2147483623;

// One client window of the window list.
struct X11WindowInfo {
  X11Window window = kNoX11Window;
  int pid = 0;                  // _NET_WM_PID; 0 when the client does not say
  std::optional<long> desktop;  // _NET_WM_DESKTOP; 0xFFFFFFFF means every desktop
  std::string instanceName;     // WM_CLASS, first part
  std::string className;        // WM_CLASS, second part
  std::string title;            // _NET_WM_NAME, else WM_NAME
  Rect frame;                   // root coordinates, frame included
  X11WindowType type = X11WindowType::normal;
  X11WindowStates states;
  int layer = 0;
  bool onScreen = false;  // shown on the current desktop, not minimized
};

// A monitor in root coordinates (XRandR).
struct X11Monitor {
  Rect bounds;
  bool primary = false;
};

// Windows of the desktop through EWMH and ICCCM: the program's view of other applications'
// windows. All coordinates are root-window pixels, origin at the top-left of the root window,
// y growing down. Requests to the window manager are asynchronous: the window changes when the
// manager has acted, and the reads report what the server holds at the time.
class X11Windows {
 public:
  explicit X11Windows(X11Connection& connection);

  // A window manager that follows EWMH runs (_NET_SUPPORTING_WM_CHECK).
  bool hasWindowManager();
  // The window manager supports the EWMH hint of that name (_NET_SUPPORTED).
  bool supports(const std::string& hint);

  std::optional<Point> pointer();
  std::optional<X11Window> clientUnderPointer();
  // The client window whose frame holds a point of the root window, found as for the pointer.
  std::optional<X11Window> clientAt(Point point);

  // The client area and the frame around it, in root coordinates.
  std::optional<Rect> clientGeometry(X11Window window);
  std::optional<X11FrameExtents> frameExtents(X11Window window);
  std::optional<Rect> frameGeometry(X11Window window);  // client geometry grown by the extents
  // Moves the frame's top-left corner to `origin` and/or gives the frame the outer `size`
  // (the client gets the size less the frame extents), through _NET_MOVERESIZE_WINDOW, or
  // configure requests without a manager that supports it.
  bool setFrame(X11Window window, std::optional<Point> origin, std::optional<Size> size);

  std::optional<X11WindowStates> states(X11Window window);
  bool setFullscreen(X11Window window, bool on);
  bool setMaximized(X11Window window, bool on);  // both directions at once
  // Minimizes (WM_CHANGE_STATE to iconic); `activate` brings a minimized window back.
  bool iconify(X11Window window);
  bool isIconic(X11Window window);  // WM_STATE is IconicState
  // Raises the window to the top of its layer (_NET_RESTACK_WINDOW, else XRaiseWindow).
  bool raise(X11Window window);
  // Asks the manager to activate (focus and raise, restoring from minimized) the window.
  bool activate(X11Window window);

  std::optional<X11Window> transientFor(X11Window window);
  X11WindowType windowType(X11Window window);
  std::optional<int> pidOf(X11Window window);
  // WM_CLASS: the instance name and the class name (empty when missing).
  std::pair<std::string, std::string> windowClass(X11Window window);
  std::optional<X11Window> activeWindow();

  // The managed windows front to back (_NET_CLIENT_LIST_STACKING reversed), with what the
  // window list needs of each. Windows that vanish while the list is read are left out.
  std::vector<X11WindowInfo> windowList();
  // The managed windows of one process, front to back.
  std::vector<X11Window> windowsOfPid(int pid);
  std::optional<long> currentDesktop();

  std::optional<bool> showingDesktop();
  bool setShowingDesktop(bool on);

  // Monitors, the primary one first; the area left free by panels on the current desktop.
  std::vector<X11Monitor> monitors();
  std::optional<Rect> workArea();

 private:
  bool changeState(X11Window window, bool on, const std::string& first, const std::string& second);
  std::vector<X11Window> stackingBottomToTop();

  X11Connection& connection_;
};

}  // namespace vt
