#include "platform/linux/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <tuple>

#include "platform/linux/x11_connection.h"

namespace vt {
namespace {

// Deeper than any real window tree; a bound keeps a broken server answer from looping forever.
constexpr int kMaxTreeDepth = 64;
constexpr std::size_t kMaxSearchedWindows = 4096;

// EWMH message details: requests come from a pager-like tool acting for the user, which managers
// honour without focus-stealing checks.
constexpr long kSourcePager = 2;
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kEveryDesktop = 0xFFFFFFFF;

int whole(double value) {
  return static_cast<int>(std::lround(value));
}

// The real tree, asked of the server one question at a time, about the pointer or about a
// point of the root window.
class ServerTree : public X11WindowTree {
 public:
  explicit ServerTree(X11Connection& connection, std::optional<Point> point = std::nullopt)
      : connection_(connection), point_(point) {}

  std::optional<Window> childUnderPointer(Window parent) override {
    Window child = None;
    int x = 0, y = 0;
    auto watch = connection_.check();
    if (point_) {
      // The mapped child of `parent` holding the point, as input would find it.
      XTranslateCoordinates(connection_.display(), connection_.root(), parent, whole(point_->x),
                            whole(point_->y), &x, &y, &child);
    } else {
      Window root = None;
      int rootX = 0, rootY = 0;
      unsigned mask = 0;
      XQueryPointer(connection_.display(), parent, &root, &child, &rootX, &rootY, &x, &y, &mask);
    }
    if (!watch.ok() || child == None) return std::nullopt;
    return child;
  }

  bool isClient(Window window) override {
    return connection_.longsProperty(window, "WM_STATE").has_value();
  }

  std::vector<Window> children(Window window) override {
    Window root = None;
    Window parent = None;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(connection_.display(), window, &root, &parent, &list, &count) != 0 &&
        list != nullptr)
      result.assign(list, list + count);
    if (list != nullptr) XFree(list);
    return result;
  }

 private:
  X11Connection& connection_;
  std::optional<Point> point_;
};

}  // namespace

std::optional<Window> findClientUnderPointer(X11WindowTree& tree, Window root) {
  std::optional<Window> top = tree.childUnderPointer(root);
  if (!top) return std::nullopt;
  Window current = *top;
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    if (tree.isClient(current)) return current;
    std::optional<Window> next = tree.childUnderPointer(current);
    if (!next) break;
    current = *next;
  }
  // The pointer is on the frame's own parts: the client is somewhere inside the same top-level
  // window.
  std::deque<Window> queue{*top};
  std::size_t searched = 0;
  while (!queue.empty() && searched++ < kMaxSearchedWindows) {
    Window window = queue.front();
    queue.pop_front();
    if (window != *top && tree.isClient(window)) return window;
    std::vector<Window> children = tree.children(window);
    queue.insert(queue.end(), children.rbegin(), children.rend());  // topmost first
  }
  return std::nullopt;
}

int windowLayer(X11WindowType type, const X11WindowStates& states) {
  if (type == X11WindowType::desktop) return kDesktopWindowLayer;
  if (type == X11WindowType::dock) return 20;
  if (states.above) return 3;
  return 0;
}

X11Windows::X11Windows(X11Connection& connection) : connection_(connection) {}

bool X11Windows::hasWindowManager() {
  auto check = connection_.longsProperty(connection_.root(), "_NET_SUPPORTING_WM_CHECK");
  if (!check || check->empty() || (*check)[0] == 0) return false;
  // The check window names itself too; a stale root property left by a manager that quit
  // points at a window that no longer exists.
  auto window = static_cast<Window>((*check)[0]);
  auto self = connection_.longsProperty(window, "_NET_SUPPORTING_WM_CHECK");
  return self && !self->empty() && static_cast<Window>((*self)[0]) == window;
}

bool X11Windows::supports(const std::string& hint) {
  auto supported = connection_.longsProperty(connection_.root(), "_NET_SUPPORTED");
  if (!supported) return false;
  auto wanted = static_cast<long>(connection_.atom(hint));
  return std::find(supported->begin(), supported->end(), wanted) != supported->end();
}

std::optional<Point> X11Windows::pointer() {
  Window root = None;
  Window child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!connection_.isAlive() || !XQueryPointer(connection_.display(), connection_.root(), &root,
                                               &child, &rootX, &rootY, &x, &y, &mask))
    return std::nullopt;
  return Point{static_cast<double>(rootX), static_cast<double>(rootY)};
}

std::optional<Window> X11Windows::clientUnderPointer() {
  if (!connection_.isAlive()) return std::nullopt;
  ServerTree tree(connection_);
  return findClientUnderPointer(tree, connection_.root());
}

std::optional<Window> X11Windows::clientAt(Point point) {
  if (!connection_.isAlive()) return std::nullopt;
  ServerTree tree(connection_, point);
  return findClientUnderPointer(tree, connection_.root());
}

std::optional<Rect> X11Windows::clientGeometry(Window window) {
  if (!connection_.isAlive() || window == None) return std::nullopt;
  auto watch = connection_.check();
  XWindowAttributes attributes{};
  int x = 0, y = 0;
  Window child = None;
  if (!XGetWindowAttributes(connection_.display(), window, &attributes)) return std::nullopt;
  bool translated = XTranslateCoordinates(connection_.display(), window, connection_.root(), 0, 0,
                                          &x, &y, &child);
  if (!translated || !watch.ok()) return std::nullopt;
  return Rect{{static_cast<double>(x), static_cast<double>(y)},
              {static_cast<double>(attributes.width), static_cast<double>(attributes.height)}};
}

std::optional<X11FrameExtents> X11Windows::frameExtents(Window window) {
  auto values = connection_.longsProperty(window, "_NET_FRAME_EXTENTS");
  if (!values || values->size() < 4) return std::nullopt;
  return X11FrameExtents{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

std::optional<Rect> X11Windows::frameGeometry(Window window) {
  std::optional<Rect> client = clientGeometry(window);
  if (!client) return std::nullopt;
  X11FrameExtents extents = frameExtents(window).value_or(X11FrameExtents{});
  auto left = static_cast<double>(extents.left);
  auto top = static_cast<double>(extents.top);
  return Rect{{client->origin.x - left, client->origin.y - top},
              {client->size.width + left + static_cast<double>(extents.right),
               client->size.height + top + static_cast<double>(extents.bottom)}};
}

bool X11Windows::setFrame(Window window, std::optional<Point> origin, std::optional<Size> size) {
  if (!connection_.isAlive() || window == None || (!origin && !size)) return false;
  X11FrameExtents extents = frameExtents(window).value_or(X11FrameExtents{});
  int x = origin ? whole(origin->x) : 0;
  int y = origin ? whole(origin->y) : 0;
  int width =
      size ? std::max(1, whole(size->width) - static_cast<int>(extents.left + extents.right)) : 0;
  int height =
      size ? std::max(1, whole(size->height) - static_cast<int>(extents.top + extents.bottom)) : 0;
  if (supports("_NET_MOVERESIZE_WINDOW")) {
    // With north-west gravity the position is the frame's top-left corner (ICCCM 4.1.2.3).
    long flags = NorthWestGravity | (kSourcePager << 12);
    if (origin) flags |= (1 << 8) | (1 << 9);
    if (size) flags |= (1 << 10) | (1 << 11);
    return connection_.sendToWindowManager(window, "_NET_MOVERESIZE_WINDOW",
                                           {flags, x, y, width, height});
  }
  auto watch = connection_.check();
  XWindowChanges changes{};
  unsigned mask = 0;
  if (origin) {
    changes.x = x;
    changes.y = y;
    mask |= CWX | CWY;
  }
  if (size) {
    changes.width = width;
    changes.height = height;
    mask |= CWWidth | CWHeight;
  }
  XConfigureWindow(connection_.display(), window, mask, &changes);
  return watch.ok();
}

std::optional<X11WindowStates> X11Windows::states(Window window) {
  if (!connection_.isAlive() || window == None) return std::nullopt;
  auto watch = connection_.check();
  auto atoms = connection_.longsProperty(window, "_NET_WM_STATE");
  if (!watch.ok()) return std::nullopt;
  X11WindowStates states;
  if (!atoms) return states;
  auto has = [&](const char* name) {
    auto wanted = static_cast<long>(connection_.atom(name));
    return std::find(atoms->begin(), atoms->end(), wanted) != atoms->end();
  };
  states.fullscreen = has("_NET_WM_STATE_FULLSCREEN");
  states.maximizedVert = has("_NET_WM_STATE_MAXIMIZED_VERT");
  states.maximizedHorz = has("_NET_WM_STATE_MAXIMIZED_HORZ");
  states.hidden = has("_NET_WM_STATE_HIDDEN");
  states.above = has("_NET_WM_STATE_ABOVE");
  states.below = has("_NET_WM_STATE_BELOW");
  states.modal = has("_NET_WM_STATE_MODAL");
  return states;
}

bool X11Windows::changeState(Window window, bool on, const std::string& first,
                             const std::string& second) {
  if (!connection_.isAlive() || window == None) return false;
  long secondAtom = second.empty() ? 0 : static_cast<long>(connection_.atom(second));
  return connection_.sendToWindowManager(
      window, "_NET_WM_STATE",
      {on ? kStateAdd : kStateRemove, static_cast<long>(connection_.atom(first)), secondAtom,
       kSourcePager, 0});
}

bool X11Windows::setFullscreen(Window window, bool on) {
  return changeState(window, on, "_NET_WM_STATE_FULLSCREEN", "");
}

bool X11Windows::setMaximized(Window window, bool on) {
  return changeState(window, on, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool X11Windows::iconify(Window window) {
  if (!connection_.isAlive() || window == None) return false;
  auto watch = connection_.check();
  Status sent = XIconifyWindow(connection_.display(), window, connection_.screen());
  return sent != 0 && watch.ok();
}

bool X11Windows::isIconic(Window window) {
  auto state = connection_.longsProperty(window, "WM_STATE");
  return state && !state->empty() && (*state)[0] == IconicState;
}

bool X11Windows::raise(Window window) {
  if (!connection_.isAlive() || window == None) return false;
  if (supports("_NET_RESTACK_WINDOW"))
    return connection_.sendToWindowManager(window, "_NET_RESTACK_WINDOW",
                                           {kSourcePager, None, Above, 0, 0});
  auto watch = connection_.check();
  XRaiseWindow(connection_.display(), window);
  return watch.ok();
}

bool X11Windows::activate(Window window) {
  if (!connection_.isAlive() || window == None) return false;
  if (supports("_NET_ACTIVE_WINDOW")) {
    auto current = static_cast<long>(activeWindow().value_or(None));
    return connection_.sendToWindowManager(window, "_NET_ACTIVE_WINDOW",
                                           {kSourcePager, CurrentTime, current, 0, 0});
  }
  auto watch = connection_.check();
  XMapRaised(connection_.display(), window);
  XSetInputFocus(connection_.display(), window, RevertToParent, CurrentTime);
  return watch.ok();
}

std::optional<Window> X11Windows::transientFor(Window window) {
  if (!connection_.isAlive() || window == None) return std::nullopt;
  Window parent = None;
  auto watch = connection_.check();
  Status found = XGetTransientForHint(connection_.display(), window, &parent);
  if (!watch.ok() || found == 0 || parent == None) return std::nullopt;
  return parent;
}

X11WindowType X11Windows::windowType(Window window) {
  static const std::pair<const char*, X11WindowType> kTypes[] = {
      {"_NET_WM_WINDOW_TYPE_NORMAL", X11WindowType::normal},
      {"_NET_WM_WINDOW_TYPE_DIALOG", X11WindowType::dialog},
      {"_NET_WM_WINDOW_TYPE_UTILITY", X11WindowType::utility},
      {"_NET_WM_WINDOW_TYPE_TOOLBAR", X11WindowType::toolbar},
      {"_NET_WM_WINDOW_TYPE_MENU", X11WindowType::menu},
      {"_NET_WM_WINDOW_TYPE_SPLASH", X11WindowType::splash},
      {"_NET_WM_WINDOW_TYPE_DOCK", X11WindowType::dock},
      {"_NET_WM_WINDOW_TYPE_DESKTOP", X11WindowType::desktop},
  };
  // The list is in order of preference; the first type the program knows wins.
  if (auto types = connection_.longsProperty(window, "_NET_WM_WINDOW_TYPE")) {
    for (long type : *types)
      for (const auto& [name, value] : kTypes)
        if (type == static_cast<long>(connection_.atom(name))) return value;
  }
  // EWMH: a transient window without a type is a dialog.
  return transientFor(window) ? X11WindowType::dialog : X11WindowType::normal;
}

std::optional<int> X11Windows::pidOf(Window window) {
  auto pid = connection_.longsProperty(window, "_NET_WM_PID");
  if (!pid || pid->empty() || (*pid)[0] <= 0) return std::nullopt;
  return static_cast<int>((*pid)[0]);
}

std::pair<std::string, std::string> X11Windows::windowClass(Window window) {
  std::pair<std::string, std::string> names;
  if (auto text = connection_.textProperty(window, "WM_CLASS")) {
    std::size_t split = text->find('\0');
    names.first = text->substr(0, split);
    if (split != std::string::npos) names.second = text->substr(split + 1);
    while (!names.second.empty() && names.second.back() == '\0') names.second.pop_back();
  }
  return names;
}

std::optional<Window> X11Windows::activeWindow() {
  auto active = connection_.longsProperty(connection_.root(), "_NET_ACTIVE_WINDOW");
  if (!active || active->empty() || (*active)[0] == 0) return std::nullopt;
  return static_cast<Window>((*active)[0]);
}

std::vector<Window> X11Windows::stackingBottomToTop() {
  auto list = connection_.longsProperty(connection_.root(), "_NET_CLIENT_LIST_STACKING");
  if (!list) list = connection_.longsProperty(connection_.root(), "_NET_CLIENT_LIST");
  std::vector<Window> windows;
  if (list)
    for (long window : *list) windows.push_back(static_cast<Window>(window));
  return windows;
}

std::vector<X11WindowInfo> X11Windows::windowList() {
  std::vector<X11WindowInfo> list;
  if (!connection_.isAlive()) return list;
  std::optional<long> current = currentDesktop();
  std::vector<Window> stacking = stackingBottomToTop();
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
    X11WindowInfo info;
    info.window = *it;
    XWindowAttributes attributes{};
    auto watch = connection_.check();
    bool exists = XGetWindowAttributes(connection_.display(), info.window, &attributes) != 0;
    std::optional<Rect> frame = exists ? frameGeometry(info.window) : std::nullopt;
    std::optional<X11WindowStates> states = exists ? this->states(info.window) : std::nullopt;
    if (!watch.ok() || !frame || !states) continue;  // gone meanwhile
    info.frame = *frame;
    info.states = *states;
    info.pid = pidOf(info.window).value_or(0);
    if (auto desktop = connection_.longsProperty(info.window, "_NET_WM_DESKTOP");
        desktop && !desktop->empty())
      info.desktop = (*desktop)[0] & kEveryDesktop;
    std::tie(info.instanceName, info.className) = windowClass(info.window);
    info.title = connection_.textProperty(info.window, "_NET_WM_NAME")
                     .value_or(connection_.textProperty(info.window, "WM_NAME").value_or(""));
    info.type = windowType(info.window);
    info.layer = windowLayer(info.type, info.states);
    bool onThisDesktop =
        !info.desktop || !current || *info.desktop == kEveryDesktop || *info.desktop == *current;
    info.onScreen = attributes.map_state == IsViewable && !info.states.hidden && onThisDesktop;
    list.push_back(std::move(info));
  }
  return list;
}

std::vector<Window> X11Windows::windowsOfPid(int pid) {
  std::vector<Window> windows;
  if (pid <= 0) return windows;
  std::vector<Window> stacking = stackingBottomToTop();
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
    if (pidOf(*it) == pid) windows.push_back(*it);
  return windows;
}

std::optional<long> X11Windows::currentDesktop() {
  auto desktop = connection_.longsProperty(connection_.root(), "_NET_CURRENT_DESKTOP");
  if (!desktop || desktop->empty()) return std::nullopt;
  return (*desktop)[0];
}

std::optional<bool> X11Windows::showingDesktop() {
  auto showing = connection_.longsProperty(connection_.root(), "_NET_SHOWING_DESKTOP");
  if (!showing || showing->empty()) return std::nullopt;
  return (*showing)[0] != 0;
}

bool X11Windows::setShowingDesktop(bool on) {
  return connection_.sendToWindowManager(connection_.root(), "_NET_SHOWING_DESKTOP",
                                         {on ? 1 : 0, 0, 0, 0, 0});
}

std::vector<X11Monitor> X11Windows::monitors() {
  std::vector<X11Monitor> monitors;
  if (!connection_.isAlive()) return monitors;
  Display* display = connection_.display();
  int eventBase = 0, errorBase = 0;
  if (XRRQueryExtension(display, &eventBase, &errorBase)) {
    int count = 0;
    if (XRRMonitorInfo* found = XRRGetMonitors(display, connection_.root(), True, &count)) {
      for (int i = 0; i < count; ++i) {
        monitors.push_back(
            {{{static_cast<double>(found[i].x), static_cast<double>(found[i].y)},
              {static_cast<double>(found[i].width), static_cast<double>(found[i].height)}},
             found[i].primary != 0});
      }
      XRRFreeMonitors(found);
    }
  }
  if (monitors.empty()) {
    monitors.push_back({{{0, 0},
                         {static_cast<double>(DisplayWidth(display, connection_.screen())),
                          static_cast<double>(DisplayHeight(display, connection_.screen()))}},
                        true});
  }
  // Without a primary monitor set (Xvfb, some single-screen setups) the first one is it.
  if (std::none_of(monitors.begin(), monitors.end(),
                   [](const X11Monitor& monitor) { return monitor.primary; }))
    monitors.front().primary = true;
  std::stable_partition(monitors.begin(), monitors.end(),
                        [](const X11Monitor& monitor) { return monitor.primary; });
  return monitors;
}

std::optional<Rect> X11Windows::workArea() {
  auto areas = connection_.longsProperty(connection_.root(), "_NET_WORKAREA");
  if (!areas || areas->size() < 4) return std::nullopt;
  std::size_t index = static_cast<std::size_t>(std::max(0L, currentDesktop().value_or(0))) * 4;
  if (index + 4 > areas->size()) index = 0;
  const auto& a = *areas;
  return Rect{{static_cast<double>(a[index]), static_cast<double>(a[index + 1])},
              {static_cast<double>(a[index + 2]), static_cast<double>(a[index + 3])}};
}

}  // namespace vt
