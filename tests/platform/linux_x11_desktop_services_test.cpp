/*
 * Checks the X11 window list, running applications, screens and window cursor against a live test
 * display. Each test starts a real terminal or opens test windows, then polls through the fixture
 * until the window manager has caught up, and compares each service's answer with X11Windows or
 * with what the test set itself. Window bounds stay in X11's top-left space. Screens, pointer and
 * badge are checked in a y-up space, so on the 900-pixel-high test display an X11 y of 200 becomes
 * 700. A test is skipped when its display or program is missing.
 */
#include "x11_test_desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_running_applications.h"
#include "platform/linux/x11_screens.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_panels.h"
#include "platform/sim/sim_record.h"
#include "platform/sim/sim_services.h"
#include "window/window_cursor.h"

namespace vt {
namespace {

using x11test::TestWindow;

class X11DesktopServicesTest : public x11test::DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // A skipped fixture leaves `windows` null; skipped tests never reach their body, so nothing
    // dereferences it.
    if (IsSkipped()) return;
    windows = std::make_unique<X11Windows>(*connection);
    x11test::watch(*connection, connection->root());
  }
  bool waitUntil(const std::function<bool()>& done) {
    // Returns false if `done` never holds within the helper's wait limit, so callers wrap it in
    // ASSERT or EXPECT.
    return x11test::waitUntil(*connection, done);
  }
  // Waits until the window of a started terminal is shown.
  std::optional<X11WindowInfo> shownWindow(x11test::ChildProcess& terminal) {
    std::optional<X11WindowInfo> found;
    waitUntil([&] {
      // Only an on-screen window owned by the terminal's pid counts; if several match, the last
      // one in the list wins.
      for (const X11WindowInfo& info : windows->windowList())
        if (info.pid == terminal.pid() && info.onScreen) found = info;
      return found.has_value();
    });
    return found;
  }

  std::unique_ptr<X11Windows> windows;
};

// The entry of the window list whose owner is `pid`.
std::optional<WindowInfo> entryOf(X11WindowList& list, int pid) {
  // Returns the first on-screen entry with that owner, or nullopt once the window is minimised or
  // gone, which the iconify check below relies on.
  for (const WindowInfo& entry : list.onScreenWindows())
    if (windowinfo::integer<int>(entry, windowinfo::kOwnerPID) == pid) return entry;
  return std::nullopt;
}

TEST_F(X11DesktopServicesTest, TheWindowListHoldsARealApplicationFrontToBack) {
  // A real application that names its process on its window.
  x11test::ChildProcess terminal({"xterm", "-geometry", "30x8+820+380", "-e", "cat"});
  if (!terminal.started()) GTEST_SKIP() << "xterm is not installed";
  std::optional<X11WindowInfo> shown = shownWindow(terminal);
  ASSERT_TRUE(shown);
  X11WindowList list(*connection);

  std::optional<WindowInfo> entry = entryOf(list, terminal.pid());
  ASSERT_TRUE(entry);
  // An ordinary application window is expected at layer 0.
  EXPECT_EQ(windowinfo::integer<int>(*entry, windowinfo::kLayer), 0);
  EXPECT_EQ((*entry)[windowinfo::kOwnerName], "XTerm");
  // The list reports bounds in the same X11 coordinates as X11Windows' frame, so they compare
  // directly with no flip.
  const WindowInfo& bounds = windowinfo::bounds(*entry);
  EXPECT_EQ(windowinfo::number(bounds, windowinfo::kX), shown->frame.origin.x);
  EXPECT_EQ(windowinfo::number(bounds, windowinfo::kY), shown->frame.origin.y);
  EXPECT_EQ(windowinfo::number(bounds, windowinfo::kWidth), shown->frame.size.width);
  EXPECT_EQ(windowinfo::number(bounds, windowinfo::kHeight), shown->frame.size.height);

  // A newer window comes first; a minimized one is not on screen; one without a process has
  // no owner.
  TestWindow::Options anonymous;
  // With pid 0 the window carries no process id, so its entry must lack the owner PID key
  // altogether and not hold 0.
  anonymous.pid = 0;
  auto client = TestWindow::open(anonymous);
  ASSERT_TRUE(client);
  // Polled because stacking is applied asynchronously; the newest window must become the front
  // entry.
  ASSERT_TRUE(waitUntil([&] {
    std::vector<WindowInfo> entries = list.onScreenWindows();
    return !entries.empty() && !entries.front().contains(windowinfo::kOwnerPID) &&
           entries.front()[windowinfo::kOwnerName] == "VelkinTest";
  }));
  ASSERT_TRUE(windows->iconify(shown->window));
  EXPECT_TRUE(waitUntil([&] { return !entryOf(list, terminal.pid()); }));
}

TEST_F(X11DesktopServicesTest, AnApplicationIsItsProcessWithItsWindows) {
  // A real application that names its process on its window.
  x11test::ChildProcess terminal({"xterm", "-geometry", "30x8+820+380", "-e", "cat"});
  if (!terminal.started()) GTEST_SKIP() << "xterm is not installed";
  std::optional<X11WindowInfo> shown = shownWindow(terminal);
  ASSERT_TRUE(shown);
  X11RunningApplications applications(*connection);

  RunningApp app = applications.runningApplication(terminal.pid());
  ASSERT_TRUE(app);
  EXPECT_EQ(app->processIdentifier(), terminal.pid());
  EXPECT_EQ(app->bundleIdentifier(), "XTerm");
  EXPECT_EQ(app->localizedName(), "XTerm");
  EXPECT_NE(app->bundlePath().value_or("").find("xterm"), std::string::npos);
  EXPECT_FALSE(app->isTerminated());
  // A second lookup of the same pid must return the same handle, not an equal new one.
  EXPECT_EQ(applications.runningApplication(terminal.pid()), app);  // the same object again
  std::vector<RunningApp> all = applications.runningApplications();
  EXPECT_NE(std::find(all.begin(), all.end(), app), all.end());

  ASSERT_TRUE(app->activate());
  EXPECT_TRUE(waitUntil([&] { return app->isActive(); }));
  EXPECT_EQ(applications.frontmostApplication(), app);
  ASSERT_TRUE(app->hide());
  EXPECT_TRUE(waitUntil([&] { return app->isHidden() && !app->isActive(); }));
  // Activation must also restore the window that hide minimised.
  ASSERT_TRUE(app->activate());  // brings the minimized window back
  EXPECT_TRUE(waitUntil([&] { return !app->isHidden() && app->isActive(); }));

  // Ended, first as a zombie nobody has waited for yet, then gone.
  ::kill(terminal.pid(), SIGKILL);
  EXPECT_TRUE(waitUntil([&] { return app->isTerminated(); }));
  terminal.kill();
  EXPECT_TRUE(app->isTerminated());
  EXPECT_TRUE(waitUntil([&] { return !applications.runningApplication(shown->pid); }));
  // Pid 0 never maps to an application.
  EXPECT_FALSE(applications.runningApplication(0));
}

TEST_F(X11DesktopServicesTest, ScreensAndThePointerAreInToolkitSpace) {
  // A panel along the bottom edge keeps 40 pixels from windows.
  TestWindow::Options options;
  options.type = "_NET_WM_WINDOW_TYPE_DOCK";
  options.geometry = {{0, 860}, {1440, 40}};
  auto dock = TestWindow::open(options);
  ASSERT_TRUE(dock);
  // EWMH partial strut: left, right, top, bottom, then start/end pairs per edge, so this reserves
  // 40 pixels at the bottom across x 0 to 1439.
  const long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1439};
  XChangeProperty(dock->connection().display(), dock->window(),
                  dock->connection().atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  // Flushed so the window manager sees the strut before the work-area poll starts.
  x11test::sync(dock->connection());
  ASSERT_TRUE(waitUntil([&] { return windows->workArea() == Rect{{0, 0}, {1440, 860}}; }));

  X11Screens screens(*connection);
  // The test display is one 1440 x 900 monitor; the visible frame starts above the panel.
  const Screen expected{{{0, 0}, {1440, 900}}, {{0, 40}, {1440, 860}}};
  EXPECT_EQ(screens.screens(), std::vector<Screen>{expected});
  EXPECT_EQ(screens.mainScreen(), expected);

  x11test::movePointer(*connection, 100, 200);
  // X11 y 200 on a 900-high screen flips to 900 - 200 = 700.
  EXPECT_EQ(screens.pointerLocation(), (Point{100, 700}));

  auto client = TestWindow::open();
  ASSERT_TRUE(client);
  std::optional<Rect> area = windows->clientGeometry(client->window());
  ASSERT_TRUE(area);
  // The pointer goes to the client's centre so that the fake clicks land on a managed window.
  x11test::movePointer(*connection, static_cast<int>(area->midX()), static_cast<int>(area->midY()));
  EXPECT_EQ(screens.pressedMouseButtons(), 0u);
  // The manager holds a click on a window for a moment before passing it on.
  for (auto [button, bit] : {std::pair{1u, 1u}, std::pair{3u, 2u}}) {
    XTestFakeButtonEvent(connection->display(), button, True, CurrentTime);
    x11test::sync(*connection);
    // Polled rather than read at once, because the manager delays the press.
    EXPECT_TRUE(waitUntil([&] { return screens.pressedMouseButtons() == bit; }))
        << "button " << button;
    XTestFakeButtonEvent(connection->display(), button, False, CurrentTime);
    x11test::sync(*connection);
    EXPECT_TRUE(waitUntil([&] { return screens.pressedMouseButtons() == 0; }));
  }
}

TEST_F(X11DesktopServicesTest, TheWindowModeBadgeHidesThePointerOnceAndFollowsIt) {
  X11Screens screens(*connection);
  X11Pointer pointer(*connection);
  SimRecord record;
  SimPanels panels(record);
  SimFunctionLookup functions(record);
  WindowCursor cursor(screens, pointer, panels, functions);

  x11test::movePointer(*connection, 500, 600);
  // Two shows must hide the system pointer only once, and two hides further down bring the count
  // back to 0, not below.
  cursor.show(false);
  cursor.show(true);
  EXPECT_EQ(pointer.hiddenCount(), 1);
  ASSERT_TRUE(panels.badge());
  // Pointer (500, 600) flips to y 300; the badge origin sits 15 left and 15 below it, giving (485,
  // 285).
  EXPECT_EQ(panels.badge()->origin, (Point{485, 285}));  // centred on the pointer, y up
  x11test::movePointer(*connection, 700, 100);
  cursor.update();
  // Pointer (700, 100) flips to y 800, so update moves the origin to (685, 785).
  EXPECT_EQ(panels.badge()->origin, (Point{685, 785}));
  cursor.hide();
  cursor.hide();
  EXPECT_EQ(pointer.hiddenCount(), 0);
}

}  // namespace
}  // namespace vt
