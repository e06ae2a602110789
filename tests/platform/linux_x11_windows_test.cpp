/*
 * Tests window lookup and window-manager requests in two layers. The client search and the layer
 * ranking run against DescribedTree, a hand-written X11WindowTree, with no server. The rest runs
 * X11Windows against a live desktop with a window manager, opening test windows. Those tests poll
 * with waitUntil because the manager applies moves, states, stacking and focus after the request
 * returns. Each live test reads results back through the same X11Windows it sent requests with, so
 * windowList, frameGeometry, states and activeWindow are checked against one another.
 */
#include "x11_test_desktop.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "actions/action_runner.h"
#include "platform/linux/x11_desktop_commands.h"
#include "platform/linux/x11_windows.h"

namespace vt {
namespace {

using x11test::TestWindow;

// A window tree described by hand: children bottom to top, which windows are clients, and the
// windows under the pointer from the root's child downwards.
class DescribedTree : public X11WindowTree {
 public:
  // Children of each window, listed bottom to top. A window missing from the map has none, because
  // operator[] inserts an empty list.
  std::map<X11Window, std::vector<X11Window>> children_;
  std::set<X11Window> clients_;
  // The chain of windows under the pointer, starting at the root's child.
  std::vector<X11Window> pointerPath_;

  // The root answers with the first window of the path, and any other window on the path answers
  // with the one after it. The last window, or a window off the path, has no child under the
  // pointer.
  std::optional<X11Window> childUnderPointer(X11Window parent) override {
    if (parent == kRoot) {
      if (pointerPath_.empty()) return std::nullopt;
      return pointerPath_.front();
    }
    auto at = std::find(pointerPath_.begin(), pointerPath_.end(), parent);
    if (at == pointerPath_.end() || at + 1 == pointerPath_.end()) return std::nullopt;
    return *(at + 1);
  }
  bool isClient(X11Window window) override { return clients_.contains(window); }
  std::vector<X11Window> children(X11Window window) override { return children_[window]; }

  static constexpr X11Window kRoot = 1;
};

// The search must resolve a pointer deep in a client's subwindow up to the client. On the title
// bar or the frame border it must find the client among the frame's children. A frame without a
// client and the bare root give nothing.
TEST(LinuxClientSearchTest, FindsTheClientUnderThePointerThroughTheFrame) {
  // frame 10 holds a container 14 (with the client 11, which has a subwindow 12) and a title
  // bar 13 on top; 20 is a menu without a client; 30 a client the manager did not frame.
  struct Case {
    const char* name;
    std::vector<X11Window> pointerPath;
    std::optional<X11Window> client;
  };
  const Case cases[] = {
      {"inside the client's own subwindow", {10, 14, 11, 12}, 11},
      {"on the title bar", {10, 13}, 11},
      {"on the frame's border", {10}, 11},
      {"on a menu", {20}, std::nullopt},
      {"on an unframed client", {30}, 30},
      {"on the bare root window", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    DescribedTree tree;
    // Every case uses the same tree; only the pointer path changes.
    tree.children_ = {{10, {14, 13}}, {14, {11}}, {11, {12}}};
    tree.clients_ = {11, 30};
    tree.pointerPath_ = c.pointerPath;
    EXPECT_EQ(findClientUnderPointer(tree, DescribedTree::kRoot), c.client) << c.name;
  }
}

TEST(LinuxClientSearchTest, PrefersTheTopmostClientInsideAFrame) {
  DescribedTree tree;
  tree.children_ = {{10, {11, 12, 13}}};  // two clients in one frame, title bar on top
  tree.clients_ = {11, 12};
  tree.pointerPath_ = {10, 13};
  // With the pointer on title bar 13, neither client lies on the path. The search picks 12 over 11
  // because 12 is higher in the bottom-to-top child list.
  EXPECT_EQ(findClientUnderPointer(tree, DescribedTree::kRoot), 12u);
}

// Normal windows and dialogs share layer 0, the above state lifts a window to 3, docks sit at 20,
// and the desktop has its own constant.
TEST(LinuxWindowLayerTest, LayersOfTheWindowList) {
  X11WindowStates plain;
  X11WindowStates above;
  above.above = true;
  EXPECT_EQ(windowLayer(X11WindowType::normal, plain), 0);
  EXPECT_EQ(windowLayer(X11WindowType::dialog, plain), 0);
  EXPECT_EQ(windowLayer(X11WindowType::normal, above), 3);
  EXPECT_EQ(windowLayer(X11WindowType::dock, plain), 20);
  EXPECT_EQ(windowLayer(X11WindowType::desktop, plain), kDesktopWindowLayer);
}

class X11WindowsTest : public x11test::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // Only a skip is checked here; the X11Windows object is built only when a desktop was set up.
    if (IsSkipped()) return;
    windows = std::make_unique<X11Windows>(*connection);
  }

  // Opens a test window and watches it through the test helpers. Callers check for a null result,
  // since opening can fail.
  std::unique_ptr<TestWindow> open(TestWindow::Options options = {}) {
    auto window = TestWindow::open(std::move(options));
    if (window) x11test::watch(*connection, window->window());
    return window;
  }
  bool waitUntil(const std::function<bool()>& done) {
    return x11test::waitUntil(*connection, done);
  }
  // Scans a freshly read window list; nullopt when the window is not in it.
  std::optional<X11WindowInfo> listed(X11Window window) {
    for (const X11WindowInfo& info : windows->windowList())
      if (info.window == window) return info;
    return std::nullopt;
  }
  // Position of a window in the window list, front first.
  std::ptrdiff_t place(X11Window window) {
    std::vector<X11WindowInfo> list = windows->windowList();
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const X11WindowInfo& info) { return info.window == window; });
    // -1 marks an absent window, which inFront then rejects.
    return at == list.end() ? -1 : at - list.begin();
  }
  // Both windows are listed, `front` before `back`.
  bool inFront(X11Window front, X11Window back) {
    const std::ptrdiff_t a = place(front), b = place(back);
    return a >= 0 && b >= 0 && a < b;
  }

  std::unique_ptr<X11Windows> windows;
};

TEST_F(X11WindowsTest, FindsTheClientUnderThePointer) {
  auto client = open();
  ASSERT_TRUE(client);
  std::optional<Rect> area = windows->clientGeometry(client->window());
  std::optional<X11FrameExtents> extents = windows->frameExtents(client->window());
  ASSERT_TRUE(area && extents);
  ASSERT_GT(extents->top, 0);  // openbox draws a title bar

  x11test::movePointer(*connection, static_cast<int>(area->midX()), static_cast<int>(area->midY()));
  EXPECT_EQ(windows->pointer(), (Point{std::round(area->midX()), std::round(area->midY())}));
  EXPECT_EQ(windows->clientUnderPointer(), client->window());

  // extents->top is the title bar's height above the client area, so minY minus half of it lands
  // on the bar. For example, a 20-pixel bar over a client at y 100 puts the pointer at y 90.
  x11test::movePointer(*connection, static_cast<int>(area->midX()),
                       static_cast<int>(area->minY()) - static_cast<int>(extents->top) / 2);
  EXPECT_EQ(windows->clientUnderPointer(), client->window());  // on the title bar

  std::optional<Rect> frame = windows->frameGeometry(client->window());
  ASSERT_TRUE(frame);
  // 20 pixels beyond the frame's bottom-right corner, where no window is expected.
  x11test::movePointer(*connection, static_cast<int>(frame->maxX()) + 20,
                       static_cast<int>(frame->maxY()) + 20);
  EXPECT_FALSE(windows->clientUnderPointer().has_value());  // the bare desktop
}

TEST_F(X11WindowsTest, FindsARealApplicationUnderThePointer) {
  // A separate program with no test hooks, so the test waits until its window shows up in the list
  // under its instance name.
  x11test::ChildProcess xlogo({"xlogo", "-geometry", "200x150+820+380"});
  if (!xlogo.started()) GTEST_SKIP() << "xlogo is not installed";
  x11test::watch(*connection, connection->root());
  std::optional<X11WindowInfo> logo;
  ASSERT_TRUE(waitUntil([&] {
    for (const X11WindowInfo& info : windows->windowList())
      if (info.instanceName == "xlogo" && info.onScreen) logo = info;
    return logo.has_value();
  }));
  EXPECT_EQ(logo->className, "XLogo");
  EXPECT_EQ(logo->title, "xlogo");

  x11test::movePointer(*connection, static_cast<int>(logo->frame.midX()),
                       static_cast<int>(logo->frame.midY()));
  EXPECT_EQ(windows->clientUnderPointer(), logo->window);
}

TEST_F(X11WindowsTest, MovesAndResizesTheFrame) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window window = client->window();
  // The extents default to zero when the manager reports none; client and frame geometry then
  // coincide below.
  X11FrameExtents extents = windows->frameExtents(window).value_or(X11FrameExtents{});

  ASSERT_TRUE(windows->setFrame(window, Point{150, 120}, Size{500, 400}));
  const Rect wanted{{150, 120}, {500, 400}};
  ASSERT_TRUE(waitUntil([&] { return windows->frameGeometry(window) == wanted; }))
      << "frame at " << windows->frameGeometry(window)->origin.x << ","
      << windows->frameGeometry(window)->origin.y;
  auto left = static_cast<double>(extents.left), top = static_cast<double>(extents.top);
  // The client area is the frame minus the decorations. With extents left 1, top 20, right 1 and
  // bottom 1, the 500x400 frame at 150,120 holds a 498x379 client at 151,140.
  EXPECT_EQ(windows->clientGeometry(window),
            (Rect{{150 + left, 120 + top},
                  {500 - left - static_cast<double>(extents.right),
                   400 - top - static_cast<double>(extents.bottom)}}));

  // An empty size keeps the current size, and below, an empty position keeps the current place.
  ASSERT_TRUE(windows->setFrame(window, Point{300, 200}, std::nullopt));
  EXPECT_TRUE(waitUntil([&] {
    return windows->frameGeometry(window) == Rect{{300, 200}, {500, 400}};
  }));
  ASSERT_TRUE(windows->setFrame(window, std::nullopt, Size{420, 330}));
  EXPECT_TRUE(waitUntil([&] {
    return windows->frameGeometry(window) == Rect{{300, 200}, {420, 330}};
  }));
}

TEST_F(X11WindowsTest, MaximizesAndGoesFullScreenAndBack) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window window = client->window();
  // The geometry before any change, so that un-maximizing and leaving full screen can be checked
  // to restore it exactly.
  std::optional<Rect> before = windows->frameGeometry(window);
  std::optional<Rect> workArea = windows->workArea();
  std::vector<X11Monitor> monitors = windows->monitors();
  ASSERT_TRUE(before && workArea && !monitors.empty());

  ASSERT_TRUE(windows->setMaximized(window, true));
  EXPECT_TRUE(waitUntil([&] {
    // Maximized means the frame fills the work area. Full screen, below, is checked on the client
    // area against the first monitor's bounds.
    auto states = windows->states(window);
    return states && states->maximizedVert && states->maximizedHorz &&
           windows->frameGeometry(window) == workArea;
  }));
  ASSERT_TRUE(windows->setMaximized(window, false));
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(window);
    return states && !states->maximizedVert && windows->frameGeometry(window) == before;
  }));

  ASSERT_TRUE(windows->setFullscreen(window, true));
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(window);
    return states && states->fullscreen &&
           windows->clientGeometry(window) == monitors.front().bounds;
  }));
  ASSERT_TRUE(windows->setFullscreen(window, false));
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(window);
    return states && !states->fullscreen && windows->frameGeometry(window) == before;
  }));
}

TEST_F(X11WindowsTest, MinimizesAndComesBackWhenActivated) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window window = client->window();

  // isIconic and the hidden state must agree once the manager has minimized the window.
  ASSERT_TRUE(windows->iconify(window));
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(window);
    return windows->isIconic(window) && states && states->hidden;
  }));
  ASSERT_TRUE(listed(window));
  // A minimized window stays in the list but is not on screen.
  EXPECT_FALSE(listed(window)->onScreen);

  // activate must also restore an iconic window, not only focus it.
  ASSERT_TRUE(windows->activate(window));
  EXPECT_TRUE(
      waitUntil([&] { return !windows->isIconic(window) && windows->activeWindow() == window; }));
  EXPECT_TRUE(listed(window)->onScreen);
}

TEST_F(X11WindowsTest, ListsWindowsFrontToBackWithOwnerAndClass) {
  auto first = open();
  TestWindow::Options options;
  options.pid = 4242;
  options.title = "두 번째";  // titles are UTF-8
  options.instanceName = "second";
  options.className = "Second";
  options.geometry = {{600, 300}, {300, 200}};
  auto second = open(options);
  ASSERT_TRUE(first && second);
  x11test::watch(*connection, connection->root());

  // The second window, opened later, is expected in front of the first.
  EXPECT_TRUE(waitUntil([&] { return inFront(second->window(), first->window()); }));
  std::optional<X11WindowInfo> info = listed(second->window());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->pid, 4242);
  EXPECT_EQ(info->instanceName, "second");
  EXPECT_EQ(info->className, "Second");
  EXPECT_EQ(info->title, "두 번째");
  EXPECT_EQ(info->frame, windows->frameGeometry(second->window()));
  EXPECT_EQ(info->desktop, windows->currentDesktop());
  EXPECT_EQ(info->layer, 0);
  EXPECT_TRUE(info->onScreen);
  // The first window was opened without a pid option and is expected to carry this process's own
  // pid.
  EXPECT_EQ(listed(first->window())->pid, getpid());
  // Only the window whose pid property names 4242 is returned.
  EXPECT_EQ(windows->windowsOfPid(4242), std::vector<X11Window>{second->window()});

  ASSERT_TRUE(windows->activate(first->window()));
  // The manager restacks and names the active window in two steps; both are read below.
  EXPECT_TRUE(waitUntil([&] {
    return inFront(first->window(), second->window()) && windows->activeWindow() == first->window();
  }));
  EXPECT_EQ(windows->pidOf(*windows->activeWindow()), getpid());
  ASSERT_TRUE(windows->raise(second->window()));
  EXPECT_TRUE(waitUntil([&] { return inFront(second->window(), first->window()); }));
}

TEST_F(X11WindowsTest, TellsDialogsFromOrdinaryWindows) {
  auto main = open();
  ASSERT_TRUE(main);
  TestWindow::Options transient;
  // This window is transient for the main window but declares no type; windowType must still
  // report it as a dialog.
  transient.transientFor = main->window();
  auto untyped = open(transient);
  TestWindow::Options typed;
  typed.type = "_NET_WM_WINDOW_TYPE_DIALOG";
  auto dialog = open(typed);
  ASSERT_TRUE(untyped && dialog);

  EXPECT_EQ(windows->windowType(main->window()), X11WindowType::normal);
  EXPECT_FALSE(windows->transientFor(main->window()).has_value());
  EXPECT_EQ(windows->windowType(untyped->window()), X11WindowType::dialog);
  EXPECT_EQ(windows->transientFor(untyped->window()), main->window());
  EXPECT_EQ(windows->windowType(dialog->window()), X11WindowType::dialog);
}

TEST_F(X11WindowsTest, ShowsTheDesktopAndBringsTheWindowsBack) {
  auto client = open();
  ASSERT_TRUE(client);
  x11test::watch(*connection, connection->root());

  // Showing the desktop takes client windows off screen without removing them from the list.
  ASSERT_TRUE(windows->setShowingDesktop(true));
  EXPECT_TRUE(waitUntil([&] {
    auto info = listed(client->window());
    return windows->showingDesktop() == true && info && !info->onScreen;
  }));
  ASSERT_TRUE(windows->setShowingDesktop(false));
  EXPECT_TRUE(waitUntil([&] {
    auto info = listed(client->window());
    return windows->showingDesktop() == false && info && info->onScreen;
  }));
}

TEST_F(X11WindowsTest, TheShowDesktopCommandTogglesTheDesktopAndOthersFallBackToKeys) {
  // lookup hands out handlers by function name, and an unknown name gives an empty handler.
  X11DesktopCommands commands(*windows);
  EXPECT_FALSE(commands.lookup("_CGSDefaultConnection"));
  auto dock = commands.lookup(FunctionLookup::kDockNotificationCall);
  ASSERT_TRUE(dock);
  EXPECT_FALSE(dock({"com.apple.expose.awake"}));  // no such command here: the key is posted
  // Starting from a known state shows that the two calls below toggle the desktop rather than set
  // it.
  ASSERT_TRUE(windows->setShowingDesktop(false));
  ASSERT_TRUE(waitUntil([&] { return windows->showingDesktop() == false; }));
  EXPECT_TRUE(dock({X11DesktopCommands::kShowDesktop}));
  EXPECT_TRUE(waitUntil([&] { return windows->showingDesktop() == true; }));
  EXPECT_TRUE(dock({X11DesktopCommands::kShowDesktop}));
  EXPECT_TRUE(waitUntil([&] { return windows->showingDesktop() == false; }));
}

TEST_F(X11WindowsTest, MonitorsPutThePrimaryFirstAndHoldTheWorkArea) {
  std::vector<X11Monitor> monitors = windows->monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_TRUE(monitors.front().primary);
  std::optional<Rect> area = windows->workArea();
  ASSERT_TRUE(area);
  // right and bottom bound the union of all monitors. The work area must fit inside it and have a
  // positive width.
  double right = 0, bottom = 0;
  for (const X11Monitor& monitor : monitors) {
    right = std::max(right, monitor.bounds.maxX());
    bottom = std::max(bottom, monitor.bounds.maxY());
  }
  EXPECT_GE(area->minX(), 0);
  EXPECT_GE(area->minY(), 0);
  EXPECT_LE(area->maxX(), right);
  EXPECT_LE(area->maxY(), bottom);
  EXPECT_GT(area->size.width, 0);
}

}  // namespace
}  // namespace vt
