/*
 * Runs the window mover and the X11 accessibility layer against a live X display, opening real
 * client windows owned by this process and moving the pointer over them. The fixture wires X11
 * windows, accessibility, screens, keyboard and a workspace of running applications into the
 * mover's services, together with simulated time and saved frames. Each WindowMover call then acts
 * on the window under the pointer. The window manager applies changes asynchronously, so each
 * check polls with waitUntil or framed instead of reading a frame once. The tests cover hit
 * testing and element attributes, position and size, maximizing to a half, throttled moves and
 * resizes, full screen, minimizing, hiding an application and pressing a dialog's default button.
 */
#include "x11_test_desktop.h"

#include <X11/keysym.h>
#include <unistd.h>

#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_keyboard_adapter.h"
#include "platform/linux/x11_running_applications.h"
#include "platform/linux/x11_screens.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_time.h"
#include "window/window_mover.h"

namespace vt {
namespace {

using x11test::TestWindow;

// The display's running applications as the whole workspace (nothing is ever opened).
class RunningApplicationsWorkspace : public Workspace {
 public:
  // Only the running-application queries are forwarded to X11RunningApplications on the given
  // connection.
  explicit RunningApplicationsWorkspace(X11Connection& connection) : applications_(connection) {}
  std::vector<RunningApp> runningApplications() override {
    return applications_.runningApplications();
  }
  RunningApp frontmostApplication() override { return applications_.frontmostApplication(); }
  RunningApp runningApplication(int pid) override { return applications_.runningApplication(pid); }
  // Every query apart from the running applications answers nothing, and every open request fails,
  // so the mover cannot launch or open anything during these tests.
  std::optional<std::string> bundleIdentifier(const std::string&) override { return {}; }
  std::optional<std::string> ownBundleIdentifier() override { return {}; }
  bool openApplication(const std::string&, bool) override { return false; }
  bool openFile(const std::string&) override { return false; }
  bool openAddress(const std::string&) override { return false; }
  std::optional<std::string> applicationForAddress(const std::string&) override { return {}; }

 private:
  X11RunningApplications applications_;
};

// The window mover and the accessibility interface on the real display: windows of a pretend
// application (this process) managed by openbox, the pointer moved over them with XTest.
class X11AccessibilityTest : public x11test::DesktopTest {
 protected:
  // The base SetUp may skip when no display is available. The adapters are then left null, and the
  // early return keeps them from being built on a connection that is not there.
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    windows = std::make_unique<X11Windows>(*connection);
    accessibility = std::make_unique<X11Accessibility>(*connection);
    screens = std::make_unique<X11Screens>(*connection);
    keyboard = std::make_unique<X11KeyboardAdapter>(*connection);
    workspace = std::make_unique<RunningApplicationsWorkspace>(*connection);
    // Services holds references to the adapters, the time and the saved frames. It is declared
    // after all of them, so it is destroyed before any of them.
    services = std::make_unique<WindowMover::Services>(
        WindowMover::Services{*accessibility, *screens, *workspace, *keyboard, time, savedFrames});
  }

  std::unique_ptr<TestWindow> openAt(Rect geometry) {
    TestWindow::Options options;
    options.geometry = geometry;
    return open(options);
  }
  // A window that failed to open comes back null and is not passed to x11test::watch; callers
  // assert on it.
  std::unique_ptr<TestWindow> open(TestWindow::Options options = {}) {
    auto window = TestWindow::open(std::move(options));
    if (window) x11test::watch(*connection, window->window());
    return window;
  }
  // Puts the pointer in the middle of a window's client area.
  void pointAt(X11Window window) {
    // The client geometry lies inside the frame, so its middle is over the window's contents
    // rather than its title bar.
    std::optional<Rect> area = windows->clientGeometry(window);
    ASSERT_TRUE(area);
    x11test::movePointer(*connection, static_cast<int>(area->midX()),
                         static_cast<int>(area->midY()));
  }
  std::optional<Rect> frameOf(X11Window window) { return windows->frameGeometry(window); }
  // The manager has given the window this frame (root coordinates; the primary monitor of the
  // test display starts at the root's origin, so accessibility space is the same).
  bool framed(X11Window window, Rect frame) {
    // Polls until the frame equals the one asked for exactly, and gives false if the wait runs out
    // first.
    return x11test::waitUntil(*connection, [&] { return frameOf(window) == frame; });
  }
  bool waitUntil(const std::function<bool()>& done) {
    return x11test::waitUntil(*connection, done);
  }

  std::unique_ptr<X11Windows> windows;
  std::unique_ptr<X11Accessibility> accessibility;
  std::unique_ptr<X11Screens> screens;
  std::unique_ptr<X11KeyboardAdapter> keyboard;
  std::unique_ptr<RunningApplicationsWorkspace> workspace;
  SimTime time;
  SavedFrames savedFrames;
  std::unique_ptr<WindowMover::Services> services;
};

// This process owns every window it opens, so each window's pid is getpid() and its parent is this
// process's application element. windowOf maps the element back to the X window id.
TEST_F(X11AccessibilityTest, FindsTheWindowUnderThePointerWithWhatItIs) {
  EXPECT_TRUE(accessibility->isTrusted(true));
  auto client = open();
  TestWindow::Options transient;
  transient.transientFor = client ? client->window() : None;
  transient.geometry = {{700, 200}, {300, 200}};
  auto dialog = open(transient);
  ASSERT_TRUE(client && dialog);

  pointAt(client->window());
  AXElement window = WindowMover::windowAtCursor(*services);
  ASSERT_TRUE(window);
  EXPECT_EQ(window, accessibility->window(client->window()));
  EXPECT_EQ(X11Accessibility::windowOf(window), client->window());
  EXPECT_EQ(attributeAs<std::string>(*accessibility, window, ax::kSubrole),
            ax::kStandardWindowSubrole);
  EXPECT_EQ(attributeAs<std::string>(*accessibility, window, ax::kTitle), "velkin-test");
  EXPECT_EQ(accessibility->pid(window), getpid());
  AXElement application = elementAttribute(*accessibility, window, ax::kParent);
  EXPECT_EQ(application, accessibility->application(getpid()));
  EXPECT_EQ(attributeAs<std::string>(*accessibility, application, ax::kRole), ax::kApplicationRole);

  // The title bar belongs to the window; the bare desktop to none.
  std::optional<Rect> area = windows->clientGeometry(client->window());
  std::optional<Rect> frame = frameOf(client->window());
  ASSERT_TRUE(area && frame);
  // The y halfway between the top of the frame and the top of the client area falls in the title
  // bar.
  x11test::movePointer(*connection, static_cast<int>(area->midX()),
                       static_cast<int>((frame->minY() + area->minY()) / 2));
  EXPECT_EQ(WindowMover::windowAtCursor(*services), window);
  // The test expects no window to cover this point, so hit testing finds nothing.
  x11test::movePointer(*connection, 5, 880);
  EXPECT_FALSE(WindowMover::windowAtCursor(*services));

  pointAt(dialog->window());
  AXElement found = WindowMover::windowAtCursor(*services);
  EXPECT_EQ(found, accessibility->window(dialog->window()));
  EXPECT_EQ(attributeAs<std::string>(*accessibility, found, ax::kSubrole), ax::kDialogSubrole);
  // Asked of one application, only its windows are found.
  std::optional<Rect> dialogArea = windows->clientGeometry(dialog->window());
  ASSERT_TRUE(dialogArea);
  auto x = static_cast<float>(dialogArea->midX()), y = static_cast<float>(dialogArea->midY());
  // The same point is asked of two applications: this process finds the dialog, while pid getpid()
  // + 1 owns no window here and gets nothing.
  EXPECT_EQ(accessibility->elementAtPosition(application, x, y), found);
  EXPECT_FALSE(accessibility->elementAtPosition(accessibility->application(getpid() + 1), x, y));
}

// Position and size are those of the outer frame, decorations included, not of the client area,
// and setting them moves the frame to exactly the values given.
TEST_F(X11AccessibilityTest, PositionAndSizeAreTheFrame) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window id = client->window();
  AXElement window = accessibility->window(id);
  std::optional<Rect> frame = frameOf(id);
  ASSERT_TRUE(frame);
  EXPECT_EQ(attributeAs<Point>(*accessibility, window, ax::kPosition), frame->origin);
  EXPECT_EQ(attributeAs<Size>(*accessibility, window, ax::kSize), frame->size);

  ASSERT_TRUE(accessibility->setAttribute(window, ax::kPosition, Point{310, 220}));
  EXPECT_TRUE(framed(id, {{310, 220}, frame->size}));
  ASSERT_TRUE(accessibility->setAttribute(window, ax::kSize, Size{500, 380}));
  EXPECT_TRUE(framed(id, {{310, 220}, {500, 380}}));
  EXPECT_EQ(attributeAs<Point>(*accessibility, window, ax::kPosition), (Point{310, 220}));
  // A value of the wrong type for the attribute is refused.
  EXPECT_FALSE(accessibility->setAttribute(window, ax::kPosition, Size{1, 1}));  // wrong type
  // A size of nothing or less is refused, not left to the manager to make something of.
  EXPECT_FALSE(accessibility->setAttribute(window, ax::kSize, Size{0, 380}));
  EXPECT_FALSE(accessibility->setAttribute(window, ax::kSize, Size{500, -1}));
  // The refused sizes left the earlier 500 x 380 frame in place.
  EXPECT_EQ(frameOf(id), (Rect{{310, 220}, {500, 380}}));

  // A window the manager keeps maximized keeps the frame it shows when it is moved.
  ASSERT_TRUE(windows->setMaximized(id, true));
  ASSERT_TRUE(waitUntil([&] { return frameOf(id) == windows->workArea(); }));
  // The window was maximized to the work area. Moving it to (40, 30) keeps the work area's size
  // and drops the vertical maximized state.
  ASSERT_TRUE(accessibility->setAttribute(window, ax::kPosition, Point{40, 30}));
  EXPECT_TRUE(framed(id, {{40, 30}, windows->workArea()->size}))
      << testing::PrintToString(frameOf(id).value_or(Rect{}));
  EXPECT_FALSE(windows->states(id)->maximizedVert);
}

TEST_F(X11AccessibilityTest, MaximizeFillsTheScreenOrAHalfAndRestoreUndoesIt) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window id = client->window();
  std::optional<Rect> before = frameOf(id);
  ASSERT_TRUE(before);
  pointAt(id);

  // The test display is one 1440 x 900 monitor without panels.
  const std::pair<WindowMover::Part, Rect> cases[] = {
      {WindowMover::Part::full, {{0, 0}, {1440, 900}}},
      {WindowMover::Part::left, {{0, 0}, {720, 900}}},
      {WindowMover::Part::right, {{720, 0}, {720, 900}}},
  };
  // After each maximize the pointer is put back in the middle of the client area, because the
  // frame has moved and the next maximize finds its window under the pointer.
  for (const auto& [part, frame] : cases) {
    WindowMover::maximize(*services, part);
    EXPECT_TRUE(framed(id, frame)) << "part " << static_cast<int>(part) << ", frame at "
                                   << testing::PrintToString(frameOf(id).value_or(Rect{}));
    std::optional<Rect> area = windows->clientGeometry(id);
    ASSERT_TRUE(area);
    x11test::movePointer(*connection, static_cast<int>(area->midX()),
                         static_cast<int>(area->midY()));
  }
  // Restoring returns to the frame from before the first of the three maximizes and leaves no
  // saved frames behind.
  WindowMover::unmaximize(*services);
  EXPECT_TRUE(framed(id, *before));
  EXPECT_TRUE(savedFrames.entries().empty());

  // A window the manager maximized (its borders change with that) takes a half as exactly.
  ASSERT_TRUE(windows->setMaximized(id, true));
  ASSERT_TRUE(waitUntil([&] { return frameOf(id) == windows->workArea(); }));
  pointAt(id);
  // Even though the manager maximized the window itself, the left half comes out at exactly 0, 0,
  // 720 x 900.
  WindowMover::maximize(*services, WindowMover::Part::left);
  EXPECT_TRUE(framed(id, {{0, 0}, {720, 900}}))
      << testing::PrintToString(frameOf(id).value_or(Rect{}));
}

TEST_F(X11AccessibilityTest, MovingAndResizingFollowTheDeltas) {
  auto other = openAt({{800, 400}, {300, 200}});
  auto client = open();
  ASSERT_TRUE(client && other);
  X11Window id = client->window();
  // Another window is focused first, so that begin can be seen to make the client active.
  ASSERT_TRUE(x11test::focus(*connection, other->window()));
  std::optional<Rect> start = frameOf(id);
  ASSERT_TRUE(start);
  pointAt(id);

  WindowMover mover(*services);
  ASSERT_TRUE(mover.begin());
  EXPECT_TRUE(waitUntil([&] { return windows->activeWindow() == id; }));  // brought forward
  // Each move follows an advance of one apply interval, so all three are applied: 3 x (10, -5)
  // gives (+30, -15).
  for (int step = 0; step < 3; ++step) {
    time.advance(WindowMover::kApplyInterval);
    mover.move(10, -5);
  }
  EXPECT_TRUE(framed(id, {{start->origin.x + 30, start->origin.y - 15}, start->size}));
  time.advance(WindowMover::kApplyInterval);
  // This resize follows a full interval and is applied at once. The next one comes at the same
  // time and waits until end, so the size grows by 60 - 20 = 40 and 40 + 10 = 50.
  mover.resize(60, 40);
  mover.resize(-20, 10);  // held back by the throttle until the end
  mover.end();
  EXPECT_TRUE(framed(id, {{start->origin.x + 30, start->origin.y - 15},
                          {start->size.width + 40, start->size.height + 50}}));
}

// Window mode on a window made full screen through _NET_WM_STATE_FULLSCREEN: it leaves full
// screen, and the moves land on its ordinary frame, on the screen.
TEST_F(X11AccessibilityTest, WindowModeTakesAFullScreenWindowOutOfFullScreenFirst) {
  // The wait covers both the fullscreen state and the full 1440 x 900 frame, so the pointer is
  // placed on the full-screen window.
  auto client = openAt({{200, 150}, {400, 300}});
  ASSERT_TRUE(client);
  X11Window id = client->window();
  const std::optional<Rect> before = frameOf(id);
  ASSERT_TRUE(before);
  ASSERT_TRUE(windows->setFullscreen(id, true));
  ASSERT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    return states && states->fullscreen && frameOf(id) == Rect{{0, 0}, {1440, 900}};
  }));
  pointAt(id);

  WindowMover mover(*services);
  ASSERT_TRUE(mover.begin());
  // The pointer moves at once, maybe before the manager has answered (the move then waits for
  // the ordinary frame).
  time.advance(WindowMover::kApplyInterval);
  // This first move makes the window leave full screen before anything lands.
  mover.move(10, -5);
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    return states && !states->fullscreen;
  }));
  // With the first move, four moves of (10, -5) in all give (+40, -20) from the frame the window
  // had before full screen, not from the full-screen frame.
  for (int step = 0; step < 3; ++step) {
    time.advance(WindowMover::kApplyInterval);
    mover.move(10, -5);
  }
  mover.end();
  EXPECT_TRUE(framed(id, {{before->origin.x + 40, before->origin.y - 20}, before->size}))
      << testing::PrintToString(frameOf(id).value_or(Rect{}));
  EXPECT_FALSE(windows->states(id).value_or(X11WindowStates{}).fullscreen);
}

TEST_F(X11AccessibilityTest, MinimizesGoesFullScreenAndPressesTheZoomButton) {
  auto client = open();
  ASSERT_TRUE(client);
  X11Window id = client->window();
  AXElement window = accessibility->window(id);
  const std::optional<Rect> before = frameOf(id);
  ASSERT_TRUE(before);
  pointAt(id);

  // Each step waits for the frame as well as the state: the manager sets the state first and
  // moves the frame after, and the next step reads the frame to find the window under the
  // pointer.
  WindowMover::pressZoom(*services);
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    return states && states->maximizedHorz && states->maximizedVert &&
           frameOf(id) == windows->workArea();
  }));
  WindowMover::pressZoom(*services);
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    return states && !states->maximizedVert && frameOf(id) == before;
  }));

  WindowMover::toggleFullScreen(*services);
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    // In full screen the frame differs from the one before, and the accessibility attribute
    // reports full screen.
    return states && states->fullscreen && frameOf(id) != before;
  }));
  EXPECT_EQ(attributeAs<bool>(*accessibility, window, ax::kFullScreen), true);
  // The pointer is placed again because the frame moved, and toggling finds its window under the
  // pointer.
  pointAt(id);
  WindowMover::toggleFullScreen(*services);
  EXPECT_TRUE(waitUntil([&] {
    auto states = windows->states(id);
    return states && !states->fullscreen && frameOf(id) == before;
  })) << testing::PrintToString(frameOf(id).value_or(Rect{}));

  pointAt(id);
  WindowMover::minimize(*services);
  EXPECT_TRUE(waitUntil([&] { return windows->isIconic(id); }));
  EXPECT_EQ(attributeAs<bool>(*accessibility, window, ax::kMinimized), true);
  // Setting the minimized attribute to false brings the window back from iconic.
  ASSERT_TRUE(accessibility->setAttribute(window, ax::kMinimized, false));
  EXPECT_TRUE(waitUntil([&] { return !windows->isIconic(id); }));
}

TEST_F(X11AccessibilityTest, HidingTheApplicationMinimizesItsWindows) {
  auto first = open();
  auto second = openAt({{800, 400}, {300, 200}});
  ASSERT_TRUE(first && second);
  // The pointer is over only the second window, yet both windows of the application are minimized.
  pointAt(second->window());
  WindowMover::hideApp(*services);
  EXPECT_TRUE(waitUntil(
      [&] { return windows->isIconic(first->window()) && windows->isIconic(second->window()); }));
  RunningApp self = workspace->runningApplication(getpid());
  ASSERT_TRUE(self);
  EXPECT_TRUE(self->isHidden());
  // Activating the hidden application shows it again, which is seen once it no longer reports
  // itself hidden.
  EXPECT_TRUE(self->activate());
  EXPECT_TRUE(waitUntil([&] { return !self->isHidden(); }));
}

TEST_F(X11AccessibilityTest, ADialogInFrontTakesReturnAndAPlainWindowNothing) {
  auto main = open();
  ASSERT_TRUE(main);
  TestWindow::Options options;
  options.type = "_NET_WM_WINDOW_TYPE_DIALOG";
  options.transientFor = main->window();
  options.geometry = {{500, 300}, {250, 150}};
  auto dialog = open(options);
  ASSERT_TRUE(dialog);

  // With a transient dialog-type window focused, the default button is pressed as a Return key
  // press delivered to that dialog.
  ASSERT_TRUE(x11test::focus(*connection, dialog->window()));
  EXPECT_TRUE(WindowMover::pressDefaultButtonIfDialog(*services));
  EXPECT_TRUE(dialog->waitForEvent(
      KeyPress, [](const x11test::ReceivedEvent& event) { return event.keysym == XK_Return; }));

  ASSERT_TRUE(x11test::focus(*connection, main->window()));
  // Events are cleared before the call, so any KeyPress seen afterwards could only come from
  // pressing the default button.
  main->clearEvents();
  EXPECT_FALSE(WindowMover::pressDefaultButtonIfDialog(*services));
  EXPECT_TRUE(main->eventsOfType(KeyPress).empty());
}

}  // namespace
}  // namespace vt
