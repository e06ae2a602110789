// The window commands and window mode on real windows of a real KWin, checked through KWin's
// own answer about the window.
#include <gtest/gtest.h>

#include "kwin/kwin_fixture.h"
#include "platform/kwin/kwin_accessibility.h"
#include "platform/kwin/kwin_state.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/posix/system_clock.h"
#include "platform/sim/sim_keyboard.h"
#include "platform/sim/sim_record.h"
#include "platform/sim/sim_workspace.h"
#include "window/window_mover.h"

namespace vt::test {
namespace {

class KWinWindowCommands : public KWinFixture {
 protected:
  void SetUp() override {
    KWinFixture::SetUp();
    if (HasFatalFailure()) return;
    accessibility = std::make_unique<KWinAccessibility>(*session);
    screens = std::make_unique<KWinScreens>(*session);
    workspace = std::make_unique<SimWorkspace>(record, clock);
    keyboard = std::make_unique<SimKeyboard>(record);
  }

  WindowMover::Services services() {
    return {*accessibility, *screens, *workspace, *keyboard, clock, saved};
  }

  // Puts the window's frame where KWin's pointer is, so the commands on "the window under the
  // pointer" find it, and waits until KWin shows it there.
  void placeUnderPointer(const std::string& id, Rect frame) {
    AXElement window = accessibility->window(id);
    accessibility->setAttribute(window, ax::kPosition, frame.origin);
    accessibility->setAttribute(window, ax::kSize, frame.size);
    ASSERT_TRUE(waitForInfo(id, [&](const QVariantMap& info) { return frameOf(info) == frame; }))
        << "KWin shows the window at " << frameOf(windowInfo(id)).origin.x;
    ASSERT_TRUE(session->waitUntil(
        [&] {
          const KWinWindow* reported = session->state().window(id);
          return reported != nullptr && reported->frame == frame &&
                 WindowMover::windowAtCursor(services()) == window;
        },
        kWait));
  }

  SystemClock clock;
  SimRecord record;
  SavedFrames saved;
  std::unique_ptr<KWinAccessibility> accessibility;
  std::unique_ptr<KWinScreens> screens;
  std::unique_ptr<SimWorkspace> workspace;
  std::unique_ptr<SimKeyboard> keyboard;
};

TEST_F(KWinWindowCommands, ReportsTheWindowsScreensAndPointer) {
  const std::string id = openWindow("velkin report");
  ASSERT_FALSE(id.empty());
  const KWinState& state = session->state();
  EXPECT_EQ(state.api, 5);
  ASSERT_EQ(state.screens.size(), 1u);
  EXPECT_EQ(state.screens.front().frame, (Rect{{0, 0}, {1280, 800}}));
  const KWinWindow* window = state.window(id);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->frame, frameOf(windowInfo(id)));
  EXPECT_GT(window->pid, 0);
  // Toolkit space: y up from the primary screen's bottom.
  Point pointer = screens->pointerLocation();
  EXPECT_EQ(pointer.x, state.cursor.x);
  EXPECT_EQ(pointer.y, 800 - state.cursor.y);
}

TEST_F(KWinWindowCommands, MovesAndResizesTheWindowUnderThePointer) {
  const std::string id = openWindow("velkin move");
  ASSERT_FALSE(id.empty());
  const Point cursor = session->state().cursor;
  placeUnderPointer(id, {{cursor.x - 100, cursor.y - 100}, {420, 310}});

  // Window mode: grabbed under the pointer, dragged, resized, let go.
  WindowMover mover(services());
  ASSERT_TRUE(mover.begin());
  mover.move(-30, 20);
  mover.flush();
  mover.resize(50, -40);
  mover.end();
  const Rect expected{{cursor.x - 130, cursor.y - 80}, {470, 270}};
  EXPECT_TRUE(waitForInfo(id, [&](const QVariantMap& info) { return frameOf(info) == expected; }))
      << "KWin shows " << frameOf(windowInfo(id)).origin.x << ","
      << frameOf(windowInfo(id)).origin.y << " " << frameOf(windowInfo(id)).size.width << "x"
      << frameOf(windowInfo(id)).size.height;
}

// Window mode on a full-screen window: it leaves full screen first, and the moves land on its
// ordinary frame, on the screen. The pointer moves at once, before KWin has answered, and then as
// window mode polls it.
TEST_F(KWinWindowCommands, WindowModeTakesAFullScreenWindowOutOfFullScreenFirst) {
  const std::string id = openWindow("velkin full screen");
  ASSERT_FALSE(id.empty());
  const Point cursor = session->state().cursor;
  const Rect original{{cursor.x - 200, cursor.y - 150}, {400, 300}};
  placeUnderPointer(id, original);
  const Rect screen = session->state().screens.front().frame;
  session->send(kwincommand::fullScreen(id, true));
  ASSERT_TRUE(session->waitUntil(
      [&] {
        const KWinWindow* reported = session->state().window(id);
        return reported != nullptr && reported->fullScreen && reported->frame == screen;
      },
      kWait));

  WindowMover mover(services());
  ASSERT_TRUE(mover.begin());
  mover.move(-30, 20);
  ASSERT_TRUE(session->waitUntil(
      [&] {
        mover.flush();
        const KWinWindow* reported = session->state().window(id);
        return reported != nullptr && !reported->fullScreen && reported->frame != screen;
      },
      kWait));
  mover.move(-10, 0);
  mover.end();
  const Rect expected{{original.origin.x - 40, original.origin.y + 20}, original.size};
  EXPECT_TRUE(waitForInfo(id,
                          [&](const QVariantMap& info) {
                            return !info.value(QStringLiteral("fullscreen")).toBool() &&
                                   frameOf(info) == expected;
                          }))
      << "KWin shows " << frameOf(windowInfo(id)).origin.x << ","
      << frameOf(windowInfo(id)).origin.y << " " << frameOf(windowInfo(id)).size.width << "x"
      << frameOf(windowInfo(id)).size.height;
}

TEST_F(KWinWindowCommands, MaximizesToHalvesAndRestores) {
  const std::string id = openWindow("velkin halves");
  ASSERT_FALSE(id.empty());
  const Point cursor = session->state().cursor;
  const Rect original{{cursor.x - 200, cursor.y - 150}, {400, 300}};
  placeUnderPointer(id, original);
  const Rect area = session->state().screens.front().maximizeArea;

  // The pointer rests in the middle of the screen, just left of its middle line: the window
  // stays under it through the full area and the left half, and leaves it with the right half.
  auto shows = [&](const Rect& frame) {
    return waitForInfo(id, [&](const QVariantMap& info) { return frameOf(info) == frame; });
  };
  auto shown = [&] {
    Rect frame = frameOf(windowInfo(id));
    return std::to_string(frame.origin.x) + "," + std::to_string(frame.origin.y) + " " +
           std::to_string(frame.size.width) + "x" + std::to_string(frame.size.height);
  };
  const double half = std::round(area.size.width / 2);
  WindowMover::maximize(services(), WindowMover::Part::full);
  EXPECT_TRUE(shows(area)) << shown();
  WindowMover::maximize(services(), WindowMover::Part::left);
  EXPECT_TRUE(shows({area.origin, {half, area.size.height}})) << shown();
  WindowMover::unmaximize(services());
  EXPECT_TRUE(shows(original)) << shown();
  WindowMover::maximize(services(), WindowMover::Part::right);
  EXPECT_TRUE(shows({{area.maxX() - half, area.origin.y}, {half, area.size.height}})) << shown();
}

TEST_F(KWinWindowCommands, ZoomMinimizeAndFullScreen) {
  const std::string id = openWindow("velkin states");
  ASSERT_FALSE(id.empty());
  const Point cursor = session->state().cursor;
  placeUnderPointer(id, {{cursor.x - 200, cursor.y - 150}, {400, 300}});
  auto flag = [](const char* name) {
    return [name](const QVariantMap& info) { return info.value(QLatin1String(name)).toBool(); };
  };
  auto cleared = [](const char* name) {
    return [name](const QVariantMap& info) { return !info.value(QLatin1String(name)).toBool(); };
  };

  // The zoom button restores or maximizes by what the program was last told of the window, so
  // each press waits until the program knows what the one before did.
  auto maximizedAsReported = [&](bool maximized) {
    return session->waitUntil(
        [&] {
          const KWinWindow* reported = session->state().window(id);
          return reported != nullptr &&
                 (reported->maximizedHorizontally && reported->maximizedVertically) == maximized;
        },
        kWait);
  };
  WindowMover::pressZoom(services());
  EXPECT_TRUE(waitForInfo(id, flag("maximizeHorizontal")));
  EXPECT_TRUE(waitForInfo(id, flag("maximizeVertical")));
  ASSERT_TRUE(maximizedAsReported(true));
  WindowMover::pressZoom(services());
  EXPECT_TRUE(waitForInfo(id, cleared("maximizeHorizontal")));
  ASSERT_TRUE(maximizedAsReported(false));

  WindowMover::toggleFullScreen(services());
  EXPECT_TRUE(waitForInfo(id, flag("fullscreen")));
  ASSERT_TRUE(session->waitUntil([&] { return session->state().window(id)->fullScreen; }, kWait));
  WindowMover::toggleFullScreen(services());
  EXPECT_TRUE(waitForInfo(id, cleared("fullscreen")));

  WindowMover::minimize(services());
  EXPECT_TRUE(waitForInfo(id, flag("minimized")));
  // A minimized window is under no pointer; raising it through its element brings it back.
  ASSERT_TRUE(session->waitUntil([&] { return session->state().window(id)->minimized; }, kWait));
  accessibility->setAttribute(accessibility->window(id), ax::kMinimized, false);
  EXPECT_TRUE(waitForInfo(id, cleared("minimized")));
}

TEST_F(KWinWindowCommands, RaisesAndActivatesTheWindowBehind) {
  const std::string first = openWindow("velkin first");
  const std::string second = openWindow("velkin second");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == second; }, kWait));
  WindowMover::bringToFront(services(), accessibility->window(first));
  EXPECT_TRUE(session->waitUntil(
      [&] {
        const KWinState& state = session->state();
        return state.active == first && !state.windows.empty() && state.windows.front().id == first;
      },
      kWait));
}

}  // namespace
}  // namespace vt::test
