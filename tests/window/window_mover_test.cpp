/*
 * Tests WindowMover on a simulated desktop. windowAtCursor turns the pointer into accessibility
 * coordinates (y down from the primary screen's top) and climbs from the element there to its
 * window. begin, move, resize, flush and end drag a held window, with frame writes throttled. The
 * static commands (maximize, unmaximize, pressZoom, minimize, toggleFullScreen, hideApp,
 * pressDefaultButtonIfDialog) act on the window under the pointer. windowServices wires the
 * simulator to a SavedFrames store, which keeps each window's frame from before it was maximized.
 * "window" record lines are the frames written.
 */
#include "window/window_mover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "support/desktop_services.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

// A 1440 × 900 primary screen with a 25-point menu bar, and one application (pid 501) whose
// windows the tests place under the pointer.
class WindowMoverTest : public ::testing::Test {
 protected:
  // Windows from any other pid belong to no registered application.
  static constexpr int kPid = 501;

  WindowMoverTest() {
    sim.screens.setScreens({primary});
    app = sim.workspace.addApplication(kPid, "com.example.Notes", "Notes");
  }

  // Puts the pointer at a point given in accessibility space (y down).
  void pointAt(Point accessibilityPoint) {
    // 900 is the primary screen's height. An accessibility point (x, y) is screen point (x, 900 -
    // y), so y 300 becomes pointer y 600.
    sim.screens.setPointer({accessibilityPoint.x, 900 - accessibilityPoint.y});
  }

  // The pointer goes to the frame's centre: (400, 300) for the default frame.
  AXElement windowUnderPointer(Rect frame = {{100, 100}, {600, 400}}) {
    AXElement window = sim.accessibility.addWindow(kPid, frame, "notes");
    pointAt({frame.midX(), frame.midY()});
    return window;
  }

  // The frames written, "<x> <y> <w> <h>" each.
  Lines windowLines() const { return sim.record.of("window"); }

  // The screen frame is followed by the visible frame. The visible frame is 875 high from y 0, so
  // the top 25 points are excluded.
  Screen primary{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}};
  SimPlatform sim;
  // sim and saved are declared before services and mover, which are built from them in declaration
  // order.
  SavedFrames saved;
  WindowMover::Services services = windowServices(sim, saved);
  WindowMover mover{services};
  std::shared_ptr<SimRunningApplication> app;
};

// --- finding the window ---

TEST_F(WindowMoverTest, WindowAtCursorAsksAtThePointerInAccessibilitySpace) {
  // Pointer y 700.25 in screen space is 900 - 700.25 = 199.75 in accessibility space. The
  // system-wide element is given a 0.25 s messaging timeout.
  AXElement window = windowUnderPointer();
  sim.screens.setPointer({130.5, 700.25});
  EXPECT_EQ(WindowMover::windowAtCursor(services), window);
  ASSERT_TRUE(sim.accessibility.lastQuery());
  EXPECT_EQ(*sim.accessibility.lastQuery(), (std::pair<float, float>{130.5f, 199.75f}));
  EXPECT_EQ(sim.accessibility.messagingTimeout(sim.accessibility.systemWide()), 0.25f);
}

// The direct window attribute is tried first. When it is missing, parents are climbed from the
// element until one with the window role is found.
TEST_F(WindowMoverTest, WindowAtCursorClimbsFromTheElementUnderThePointer) {
  Rect frame{{100, 100}, {600, 400}};
  AXElement window = windowUnderPointer(frame);

  // An element that names its window directly.
  AXElement button = sim.accessibility.addElement(window, "AXButton", "button", frame);
  sim.accessibility.set(button, ax::kWindow, window);
  EXPECT_EQ(WindowMover::windowAtCursor(services), window);

  // Without that, the parents are climbed; one whose role cannot be read is passed over.
  sim.accessibility.erase(button, ax::kWindow);
  sim.accessibility.erase(window, ax::kChildren);
  AXElement group = sim.accessibility.addElement(window, "AXGroup", "group", frame);
  sim.accessibility.erase(group, ax::kRole);
  AXElement text = sim.accessibility.addElement(group, "AXStaticText", "text", frame);
  EXPECT_EQ(WindowMover::windowAtCursor(services), window);

  // A broken chain leads nowhere.
  sim.accessibility.erase(group, ax::kParent);
  EXPECT_FALSE(WindowMover::windowAtCursor(services));
  (void)text;
}

// A fresh desktop for each depth keeps the chains apart. The pointer at screen (50, 800) is
// accessibility (50, 100), inside the frame. A window 30 parents up is found; at 31 it is not.
TEST_F(WindowMoverTest, WindowAtCursorGivesUpAfterThirtyParents) {
  for (int depth : {30, 31}) {
    SimPlatform desktop;
    desktop.screens.setScreens({primary});
    Rect frame{{0, 30}, {500, 500}};
    AXElement window = desktop.accessibility.addWindow(kPid, frame);
    AXElement element = window;
    for (int level = 0; level < depth; ++level)
      element = desktop.accessibility.addElement(element, "AXGroup", "group", frame);
    desktop.screens.setPointer({50, 800});
    EXPECT_EQ(static_cast<bool>(WindowMover::windowAtCursor(windowServices(desktop, saved))),
              depth == 30)
        << depth;
  }
}

// A null element from the position query and a point with no window both yield no window.
TEST_F(WindowMoverTest, NoElementUnderThePointerMeansNoWindow) {
  windowUnderPointer();
  sim.accessibility.setElementAtPosition(AXElement());
  EXPECT_FALSE(WindowMover::windowAtCursor(services));
  sim.accessibility.clearElementAtPosition();
  pointAt({1300, 800});  // the desktop
  EXPECT_FALSE(WindowMover::windowAtCursor(services));
}

// --- dragging ---

TEST_F(WindowMoverTest, BeginHoldsTheWindowAndBringsItForward) {
  // begin makes the owner frontmost, activates it only if it is not already in front, marks the
  // window main and raises it. The other pid's window does not end up in front.
  AXElement window = windowUnderPointer();
  sim.accessibility.addWindow(kPid + 1, {{0, 0}, {50, 50}}, "other");
  EXPECT_TRUE(mover.begin());
  EXPECT_TRUE(mover.isActive());
  EXPECT_EQ(sim.record.lines(), (Lines{"set app:501 AXFrontmost true", "activate Notes",
                                       "set notes AXMain true", "perform notes AXRaise"}));
  EXPECT_EQ(sim.accessibility.frontWindow(), window);

  // An application already in front is not activated again.
  sim.record.clear();
  EXPECT_TRUE(mover.begin());
  EXPECT_EQ(sim.record.lines(), (Lines{"set app:501 AXFrontmost true", "set notes AXMain true",
                                       "perform notes AXRaise"}));
}

// A window whose size cannot be read is not held, and later drag calls write nothing.
TEST_F(WindowMoverTest, BeginWithoutAReadableWindowHoldsNothing) {
  EXPECT_FALSE(mover.begin());
  AXElement window = windowUnderPointer();
  sim.accessibility.erase(window, ax::kSize);
  EXPECT_FALSE(mover.begin());
  EXPECT_FALSE(mover.isActive());
  mover.move(10, 10);
  mover.resize(10, 10);
  mover.end();
  EXPECT_TRUE(sim.record.lines().empty());
}

// The throttle is 1/60 s ≈ 0.0167 s. After 1 s, move(10, 5) writes 110 105 at once. move(3, 4) and
// resize(20, 10) wait. flush writes the position 113 109, then the size 620 410. 0.02 s later, a
// move writes at once. The next move waits until end writes 115 111.
TEST_F(WindowMoverTest, WritesAreThrottledToOnePerSixtiethOfASecond) {
  windowUnderPointer();
  ASSERT_TRUE(mover.begin());
  sim.time.advance(1);

  mover.move(10, 5);  // long after the last write: at once
  mover.move(3, 4);   // within 1/60 s: waits
  mover.resize(20, 10);
  EXPECT_EQ(windowLines(), (Lines{"110 105 600 400"}));
  mover.flush();
  EXPECT_EQ(windowLines(), (Lines{"110 105 600 400", "113 109 600 400", "113 109 620 410"}));

  sim.time.advance(0.02);
  mover.move(1, 1);
  EXPECT_EQ(windowLines().back(), "114 110 620 410");
  mover.move(1, 1);
  mover.end();
  EXPECT_EQ(windowLines().back(), "115 111 620 410");
  EXPECT_FALSE(mover.isActive());
}

// Even a -5000 resize stops at 160 × 100.
TEST_F(WindowMoverTest, ResizeNeverGoesBelowTheSmallestWindow) {
  windowUnderPointer();
  ASSERT_TRUE(mover.begin());
  mover.resize(-5000, -5000);
  mover.end();
  EXPECT_EQ(windowLines().back(), "100 100 160 100");
}

// Beginning on a second window first writes the pending 105 100 of the held one, then holds the
// second, whose origin position() reports.
TEST_F(WindowMoverTest, BeginAgainWritesTheHeldWindowsLastChangeFirst) {
  AXElement first = windowUnderPointer();
  ASSERT_TRUE(mover.begin());
  mover.move(0, 0);
  mover.move(5, 0);  // held back
  AXElement second = windowUnderPointer({{800, 100}, {300, 300}});
  ASSERT_TRUE(mover.begin());
  EXPECT_EQ(windowLines(), (Lines{"100 100 600 400", "105 100 600 400"}));
  EXPECT_EQ(sim.accessibility.frame(first).origin, (Point{105, 100}));
  EXPECT_EQ(mover.position(), (Point{800, 100}));
  (void)second;
}

// A full-screen window is asked to leave full screen, and what window mode does lands on the
// ordinary frame the window manager gives it back, never on the full-screen one: until then the
// changes wait (once its state has changed, for at most kLeaveFullScreenWait).
TEST_F(WindowMoverTest, AFullScreenWindowLeavesFullScreenBeforeItMoves) {
  // Both passes share one mover and sim, so the record is cleared and a fresh window added each
  // time. With the restored frame (200, 150, 600 × 400), the summed moves of 15 and 10 give 215
  // 160, and the resize gives 560 380. With the full-screen frame kept, the same changes give 15
  // 10 and 1400 880.
  for (const bool managerRestores : {true, false}) {
    SCOPED_TRACE(managerRestores ? "the manager restores the frame" : "the frame stays");
    sim.record.clear();
    AXElement window = windowUnderPointer({{0, 0}, {1440, 900}});
    sim.accessibility.set(window, ax::kFullScreen, true);
    ASSERT_TRUE(mover.begin());
    EXPECT_EQ(sim.record.lines().front(), "set notes AXFullScreen false");
    sim.accessibility.set(window, ax::kFullScreen, true);  // the manager has not answered yet
    sim.time.advance(1);
    mover.move(10, 5);
    mover.resize(-40, -20);
    mover.flush();
    EXPECT_TRUE(windowLines().empty());

    sim.accessibility.set(window, ax::kFullScreen, false);
    if (managerRestores) {
      sim.accessibility.set(window, ax::kPosition, Point{200, 150});
      sim.accessibility.set(window, ax::kSize, Size{600, 400});
    } else {
      sim.time.advance(WindowMover::kLeaveFullScreenWait / 2);
      mover.flush();
      EXPECT_TRUE(windowLines().empty());  // the frame may still follow the state
    }
    sim.time.advance(WindowMover::kLeaveFullScreenWait);
    mover.move(5, 5);
    mover.end();
    const Lines expected = managerRestores ? Lines{"215 160 600 400", "215 160 560 380"}
                                           : Lines{"15 10 1440 900", "15 10 1400 880"};
    EXPECT_EQ(windowLines(), expected);
  }
}

// A full-screen window that will not leave full screen is not grabbed at all.
TEST_F(WindowMoverTest, AFullScreenWindowThatStaysSoIsNotGrabbed) {
  // The write of false is attempted and recorded, but the flag stays true, so begin fails.
  AXElement window = windowUnderPointer({{0, 0}, {1440, 900}});
  sim.accessibility.set(window, ax::kFullScreen, true);
  sim.accessibility.setReadOnly(window, ax::kFullScreen);
  EXPECT_FALSE(mover.begin());
  EXPECT_FALSE(mover.isActive());
  mover.move(10, 10);
  mover.end();
  EXPECT_EQ(sim.record.lines(), Lines{"set notes AXFullScreen false"});
}

// --- maximize and restore ---

TEST(WindowMoverGeometry, HalvesRoundToWholePointsAwayFromZero) {
  // targetFrame flips the visible frame into accessibility space: y = 900 - (0 + 875) = 25. Half
  // of 1439 is 719.5, which rounds to 720, so the right half starts at 1439 - 720 = 719. On the
  // left screen, y = 900 - (70 + 730) = 100, and the right half is 640 wide, starting at -1280 +
  // 640 = -640.
  Rect visible{{0, 0}, {1439, 875}};
  EXPECT_EQ(WindowMover::targetFrame(visible, 900, WindowMover::Part::full),
            (Rect{{0, 25}, {1439, 875}}));
  EXPECT_EQ(WindowMover::targetFrame(visible, 900, WindowMover::Part::left),
            (Rect{{0, 25}, {720, 875}}));
  EXPECT_EQ(WindowMover::targetFrame(visible, 900, WindowMover::Part::right),
            (Rect{{719, 25}, {720, 875}}));
  // A screen to the left of the primary one, with its Dock at the bottom.
  EXPECT_EQ(WindowMover::targetFrame({{-1280, 70}, {1280, 730}}, 900, WindowMover::Part::right),
            (Rect{{-640, 100}, {640, 730}}));
}

// Trace: the new position 0 25 is written with the old size, then the full size, then the position
// once more.
TEST_F(WindowMoverTest, MaximizeWritesPositionThenSizeThenPositionAgain) {
  windowUnderPointer();
  WindowMover::maximize(services, WindowMover::Part::full);
  EXPECT_EQ(windowLines(), (Lines{"0 25 600 400", "0 25 1440 875", "0 25 1440 875"}));
}

// The upper screen's visible top is at 900 + 1055 = 1955, which is -1055 in accessibility space.
// Pointer (100, -100) is screen y 1000, on the upper screen.
TEST_F(WindowMoverTest, MaximizeUsesTheScreenUnderThePointer) {
  // A second screen stacked above the primary one: its area has negative y in accessibility
  // space. The window lies mostly on the primary screen, the pointer is on the upper one.
  Screen above{{{0, 900}, {1920, 1080}}, {{0, 900}, {1920, 1055}}};
  sim.screens.setScreens({primary, above});
  AXElement window = sim.accessibility.addWindow(kPid, {{50, -200}, {800, 1000}}, "notes");
  pointAt({100, -100});
  WindowMover::maximize(services, WindowMover::Part::full);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{0, -1055}, {1920, 1055}}));

  // With the pointer on no screen at all, the main screen serves.
  sim.screens.setMainScreenIndex(1);
  sim.accessibility.set(window, ax::kPosition, Point{1500, 100});
  // Screen (1600, 700) is right of 1440 and below 900, so it lies on neither screen, and main
  // screen index 1 (the upper screen) is used. Its left half is 960 wide.
  pointAt({1600, 200});  // right of the primary screen, below the upper one
  WindowMover::maximize(services, WindowMover::Part::left);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{0, -1055}, {960, 1055}}));
}

// Only the first maximize saves a frame, so the left half after full still restores to the
// original. unmaximize removes the entry, and a second call writes nothing.
TEST_F(WindowMoverTest, UnmaximizeRestoresTheFrameFromBeforeTheFirstMaximize) {
  AXElement window = windowUnderPointer();
  WindowMover::maximize(services, WindowMover::Part::full);
  WindowMover::maximize(services, WindowMover::Part::left);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{0, 25}, {720, 875}}));
  EXPECT_EQ(saved.entries().size(), 1u);

  WindowMover::unmaximize(services);
  EXPECT_EQ(sim.accessibility.frame(window), (Rect{{100, 100}, {600, 400}}));
  EXPECT_TRUE(saved.entries().empty());

  sim.record.clear();
  WindowMover::unmaximize(services);
  EXPECT_TRUE(sim.record.lines().empty());
}

// The saved entry is matched by window, so unmaximizing another window leaves the first one's
// entry alone.
TEST_F(WindowMoverTest, UnmaximizeOfAWindowNeverMaximizedDoesNothing) {
  AXElement first = windowUnderPointer();
  WindowMover::maximize(services, WindowMover::Part::right);
  windowUnderPointer({{10, 300}, {200, 200}});
  sim.record.clear();
  WindowMover::unmaximize(services);
  EXPECT_TRUE(sim.record.lines().empty());
  ASSERT_EQ(saved.entries().size(), 1u);
  EXPECT_EQ(saved.entries().front().window, first);
}

// A missing size or an empty screen list stops maximize before any write or saved entry.
TEST_F(WindowMoverTest, MaximizeDoesNothingWithoutScreensOrFrame) {
  AXElement window = windowUnderPointer();
  sim.accessibility.erase(window, ax::kSize);
  WindowMover::maximize(services, WindowMover::Part::full);
  EXPECT_TRUE(windowLines().empty());

  sim.accessibility.set(window, ax::kSize, Size{600, 400});
  sim.screens.setScreens({});
  WindowMover::maximize(services, WindowMover::Part::full);
  EXPECT_TRUE(windowLines().empty());
  EXPECT_TRUE(saved.entries().empty());
}

// --- the other commands ---

TEST_F(WindowMoverTest, CommandsActOnTheWindowUnderThePointerOnly) {
  // pressZoom presses the element held in the zoom-button attribute, and minimize sets
  // AXMinimized. A zoom attribute that is a string rather than an element, or no window under the
  // pointer, gives no action.
  AXElement window = windowUnderPointer();
  AXElement zoom = sim.accessibility.addElement(window, "AXButton", "zoom");
  sim.accessibility.set(window, ax::kZoomButton, zoom);
  WindowMover::pressZoom(services);
  WindowMover::minimize(services);
  EXPECT_EQ(sim.record.lines(), (Lines{"perform zoom AXPress", "set notes AXMinimized true"}));

  sim.record.clear();
  sim.accessibility.set(window, ax::kMinimized, false);
  sim.accessibility.set(window, ax::kZoomButton, std::string("not a button"));
  WindowMover::pressZoom(services);
  pointAt({1300, 800});  // nothing there
  WindowMover::minimize(services);
  WindowMover::pressZoom(services);
  WindowMover::toggleFullScreen(services);
  EXPECT_TRUE(sim.record.lines().empty());
}

// Only a boolean true becomes false; false, a missing flag and a string all become true. Pointer
// screen (100, 800) is accessibility (100, 100), inside the window.
TEST_F(WindowMoverTest, ToggleFullScreenTurnsOffOnlyATrueFlag) {
  struct Case {
    std::optional<AXValue> current;
    const char* written;
  };
  for (const Case& c : {Case{AXValue(true), "false"}, Case{AXValue(false), "true"},
                        Case{std::nullopt, "true"}, Case{AXValue(std::string("yes")), "true"}}) {
    SimPlatform desktop;
    desktop.screens.setScreens({primary});
    AXElement window = desktop.accessibility.addWindow(kPid, {{0, 30}, {400, 400}}, "w");
    if (c.current) desktop.accessibility.set(window, ax::kFullScreen, *c.current);
    desktop.screens.setPointer({100, 800});
    WindowMover::toggleFullScreen(windowServices(desktop, saved));
    EXPECT_EQ(desktop.record.lines(), (Lines{std::string("set w AXFullScreen ") + c.written}));
  }
}

// With a window under the pointer its owner is hidden by name. With none, Command-H is typed.
TEST_F(WindowMoverTest, HideAppHidesTheOwnerOrTypesCommandH) {
  windowUnderPointer();
  WindowMover::hideApp(services);
  EXPECT_EQ(sim.record.lines(), (Lines{"hide Notes"}));
  EXPECT_TRUE(app->isHidden());

  sim.record.clear();
  pointAt({1300, 800});
  WindowMover::hideApp(services);
  EXPECT_EQ(sim.record.lines(), (Lines{"key cmd+h"}));
}

class DefaultButtonTest : public WindowMoverTest {
 protected:
  // Makes pid 501 frontmost and gives its application element a focused window named "document".
  DefaultButtonTest() {
    sim.workspace.setFrontmost(kPid);
    focused = sim.accessibility.addWindow(kPid, {{100, 100}, {600, 400}}, "document");
    sim.accessibility.set(sim.accessibility.application(kPid), ax::kFocusedWindow, focused);
  }
  bool press() { return WindowMover::pressDefaultButtonIfDialog(services); }
  AXElement focused;
};

// The toolbar child is passed over, and the sheet's default button is pressed. The application
// element gets the same 0.25 s messaging timeout.
TEST_F(DefaultButtonTest, PressesTheDefaultButtonOfASheetOnAnOrdinaryWindow) {
  sim.accessibility.addElement(focused, "AXToolbar", "toolbar");
  AXElement sheet = sim.accessibility.addElement(focused, "AXSheet", "sheet");
  AXElement save = sim.accessibility.addElement(sheet, "AXButton", "Save");
  sim.accessibility.set(sheet, ax::kDefaultButton, save);
  EXPECT_TRUE(press());
  EXPECT_EQ(sim.record.lines(), (Lines{"perform Save AXPress"}));
  EXPECT_EQ(sim.accessibility.messagingTimeout(sim.accessibility.application(kPid)), 0.25f);
}

// A default button on an ordinary window, with no sheet, is not pressed.
TEST_F(DefaultButtonTest, AnOrdinaryWindowWithoutSheetIsLeftAlone) {
  AXElement ok = sim.accessibility.addElement(focused, "AXButton", "OK");
  sim.accessibility.set(focused, ax::kDefaultButton, ok);
  EXPECT_FALSE(press());
  EXPECT_TRUE(sim.record.lines().empty());
}

// Both dialog subroles count as dialogs, and without a default button Return is sent. A focused
// window whose role is AXSheet also counts, even with the standard-window subrole.
TEST_F(DefaultButtonTest, ADialogWithoutDefaultButtonGetsReturn) {
  for (const char* subrole : {"AXDialog", "AXSystemDialog"}) {
    sim.record.clear();
    sim.accessibility.set(focused, ax::kSubrole, std::string(subrole));
    EXPECT_TRUE(press());
    EXPECT_EQ(sim.record.lines(), (Lines{"key enter"})) << subrole;
  }
  sim.record.clear();
  sim.accessibility.set(focused, ax::kSubrole, std::string("AXStandardWindow"));
  sim.accessibility.set(focused, ax::kRole, std::string("AXSheet"));
  EXPECT_TRUE(press());
}

// A missing focused window, or no frontmost application (pid 0), gives false without any action.
TEST_F(DefaultButtonTest, NoFrontApplicationOrFocusedWindowMeansNoDialog) {
  sim.accessibility.erase(sim.accessibility.application(kPid), ax::kFocusedWindow);
  EXPECT_FALSE(press());
  sim.workspace.setFrontmost(0);
  EXPECT_FALSE(press());
  EXPECT_TRUE(sim.record.lines().empty());
}

}  // namespace
}  // namespace vt
