// Window mode on a real KWin: the surface that stands in for the pointer takes the click or
// Escape that ends window mode, so neither reaches the window under it, and the window that was
// active before is active again afterwards.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "gesture/event_blocker.h"
#include "kwin/fake_pointer.h"
#include "kwin/kwin_fixture.h"
#include "platform/kwin/kwin_applications.h"
#include "platform/kwin/kwin_event_tap.h"
#include "platform/kwin/kwin_keyboard.h"
#include "platform/kwin/kwin_window_mode.h"
#include "platform/kwin/kwin_windows.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/sim/sim_panels.h"
#include "platform/sim/sim_record.h"
#include "window/window_cursor.h"

namespace vt::test {
namespace {

constexpr std::uint16_t kEscape = 53;

// How many times `what` occurs in a client's output.
std::size_t count(const std::string& output, const std::string& what) {
  std::size_t found = 0;
  for (auto at = output.find(what); at != std::string::npos; at = output.find(what, at + 1))
    ++found;
  return found;
}

// The window-mode pieces as the program wires them on KWin: the surface as the pointer and the
// badge, the tap that hears its input, the blocker, and the badge's owner. Window mode ends as
// the engine ends it: the blocker's window mode off, the badge gone, the pointer back.
class KWinWindowMode : public KWinFixture {
 protected:
  void SetUp() override {
    KWinFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(KWinWindowModeSurface::available()) << "Qt runs on " << platformName();
    ASSERT_TRUE(hand.isAvailable()) << hand.failureReason();
    ASSERT_TRUE(folder.isValid());
    surface = std::make_unique<KWinWindowModeSurface>();
    tap = std::make_unique<KWinEventTap>(
        clock, mainQueue, surface.get(), folder.filePath(QStringLiteral("held.json")).toStdString(),
        QString::fromLatin1(KWinScrollHold::kKWinService), [](const std::string&) {});
    blocker = std::make_unique<EventBlocker>(clock, mainQueue, *tap);
    ASSERT_TRUE(blocker->start());
    keyboard = std::make_unique<KWinKeyboard>(*session);
    ASSERT_TRUE(keyboard->isAvailable()) << keyboard->failureReason();
    blocker->setOnEndWindowMode([this] {
      ++ended;
      blocker->setWindowMode(false);
      cursor->hide();
    });
    screens = std::make_unique<KWinScreens>(*session);
    panels = std::make_unique<KWinPanels>(toolkitPanels, *surface);
    cursor = std::make_unique<WindowCursor>(*screens, *surface, *panels, functions);
  }

  void TearDown() override {
    keyboard.reset();
    cursor.reset();
    panels.reset();
    blocker.reset();
    tap.reset();
    surface.reset();
    KWinFixture::TearDown();
  }

  static std::string platformName() { return QGuiApplication::platformName().toStdString(); }

  // Opens a test window and waits until it is the active one; its KWin id (none when it did
  // not come up).
  std::string openActiveWindow(const std::string& title) {
    const std::string id = openWindow(title);
    if (id.empty() || !session->waitUntil([&] { return session->state().active == id; }, kWait))
      return {};
    return id;
  }

  void pressEscape() {
    keyboard->postKey(kEscape, true, 0);
    keyboard->postKey(kEscape, false, 0);
  }

  // Enters window mode with the pointer in the middle of `window`, and waits until KWin shows
  // the surface over the whole screen with the keyboard; the surface's KWin id.
  std::string enterWindowMode(const std::string& window) {
    const KWinWindow* target = session->state().window(window);
    if (target == nullptr) return {};
    hand.moveTo(target->frame.midX(), target->frame.midY());
    cursor->show(false);
    blocker->setWindowMode(true);
    std::string id;
    session->waitUntil(
        [&] {
          const KWinState& state = session->state();
          if (state.surface.empty() || state.active != state.surface) return false;
          id = state.surface;
          return frameOf(windowInfo(id)) == state.screens.front().frame;
        },
        kWait);
    return id;
  }

  // Waits until window mode has ended and KWin no longer knows the surface.
  bool waitForEnd(const std::string& surfaceId) {
    return session->waitUntil(
        [&] {
          return ended > 0 && session->state().surface.empty() && windowInfo(surfaceId).isEmpty();
        },
        kWait);
  }

  SystemClock clock;
  QtMainQueue mainQueue;
  FakePointer hand;
  QTemporaryDir folder;
  SimRecord record;
  SimPanels toolkitPanels{record};
  KWinDesktopCommands functions;
  std::unique_ptr<KWinScreens> screens;
  std::unique_ptr<KWinWindowModeSurface> surface;
  std::unique_ptr<KWinPanels> panels;
  std::unique_ptr<KWinEventTap> tap;
  std::unique_ptr<EventBlocker> blocker;
  std::unique_ptr<WindowCursor> cursor;
  std::unique_ptr<KWinKeyboard> keyboard;
  int ended = 0;
};

// KWin keeps an active full-screen window in front of windows kept above; the surface must be
// in front of it all the same.
TEST_F(KWinWindowMode, AClickEndsItAndReachesNoWindowNotEvenAFullScreenOne) {
  const std::string id = openActiveWindow("velkin under the click");
  ASSERT_FALSE(id.empty());
  // The badge drawn once at start shows nothing and leaves the keyboard where it is.
  cursor->prepare();
  QGuiApplication::processEvents();
  EXPECT_FALSE(surface->isShown());

  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "ordinary window");
    if (fullScreen) {
      session->send(kwincommand::fullScreen(id, true));
      ASSERT_TRUE(waitForInfo(id, [](const QVariantMap& info) {
        return info.value(QStringLiteral("fullscreen")).toBool();
      }));
    }
    ended = 0;
    const std::string surfaceId = enterWindowMode(id);
    ASSERT_FALSE(surfaceId.empty());
    // The window under the pointer, which window mode moves, is the test window, never the
    // surface over it.
    const KWinWindow* under = session->state().windowAt(session->state().cursor);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->id, id);

    hand.click(FakePointer::kLeftButton);
    ASSERT_TRUE(waitForEnd(surfaceId));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
    // The pointer is the window's again: a right click now reaches it (Qt::RightButton), the
    // left click that ended window mode never did.
    hand.click(FakePointer::kRightButton);
    const std::size_t rightClicks = fullScreen ? 2 : 1;
    EXPECT_TRUE(waitFor([&] { return count(output(0), "press 2 ") == rightClicks; })) << output(0);
    EXPECT_EQ(output(0).find("press 1 "), std::string::npos) << output(0);
  }
}

TEST_F(KWinWindowMode, AClickHeldDownKeepsTheSurfaceUntilItsRelease) {
  const std::string id = openActiveWindow("velkin under a held click");
  ASSERT_FALSE(id.empty());
  const std::string surfaceId = enterWindowMode(id);
  ASSERT_FALSE(surfaceId.empty());

  // The press ends window mode; the release must not reach the window either.
  hand.press(FakePointer::kLeftButton, true);
  ASSERT_TRUE(waitFor([&] { return ended == 1 && surface->settled(); }));
  EXPECT_TRUE(surface->isShown());
  hand.press(FakePointer::kLeftButton, false);
  EXPECT_TRUE(waitForEnd(surfaceId));
}

TEST_F(KWinWindowMode, EscapeEndsItAndReachesNoWindow) {
  const std::string id = openActiveWindow("velkin under escape");
  ASSERT_FALSE(id.empty());
  const std::string surfaceId = enterWindowMode(id);
  ASSERT_FALSE(surfaceId.empty());

  pressEscape();
  ASSERT_TRUE(waitForEnd(surfaceId));
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  // The keyboard is the window's again: it gets the next key, and never got the Escape.
  keyboard->postKey(0, true, 0);  // A
  keyboard->postKey(0, false, 0);
  EXPECT_TRUE(waitForOutput(0, "key 65 a")) << output(0);
  EXPECT_EQ(output(0).find("key 16777216 "), std::string::npos) << output(0);  // Qt::Key_Escape
}

// A window that opens during window mode comes up under the surface and without the keyboard;
// it is the one active afterwards.
TEST_F(KWinWindowMode, AWindowOpenedMeanwhileGetsNeitherClicksNorKeys) {
  const std::string first = openActiveWindow("velkin first under");
  ASSERT_FALSE(first.empty());
  const std::string surfaceId = enterWindowMode(first);
  ASSERT_FALSE(surfaceId.empty());

  const std::string second = openWindow("velkin opened meanwhile");
  ASSERT_FALSE(second.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == surfaceId; }, kWait));
  const KWinWindow* opened = session->state().window(second);
  ASSERT_NE(opened, nullptr);
  hand.moveTo(opened->frame.midX(), opened->frame.midY());
  // A right click keeps window mode on; the surface swallows it.
  hand.click(FakePointer::kRightButton);
  pressEscape();
  ASSERT_TRUE(waitForEnd(surfaceId));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(session->waitUntil([&] { return session->state().active == second; }, kWait));

  // Now it gets a right click; it got neither the first nor the Escape.
  hand.click(FakePointer::kRightButton);
  EXPECT_TRUE(waitForOutput(1, "press 2 ")) << output(1);
  EXPECT_EQ(count(output(1), "press "), 1u) << output(1);
  EXPECT_EQ(count(output(1), "key "), 0u) << output(1);
}

TEST_F(KWinWindowMode, QuittingInWindowModeLeavesNoSurfaceAndGivesTheWindowBack) {
  const std::string id = openActiveWindow("velkin under a quit");
  ASSERT_FALSE(id.empty());
  const std::string surfaceId = enterWindowMode(id);
  ASSERT_FALSE(surfaceId.empty());

  // As the program quits: the blocker lets go of everything, then the back end goes.
  blocker->releaseAll();
  cursor.reset();
  panels.reset();
  blocker.reset();
  tap.reset();
  surface.reset();
  EXPECT_TRUE(session->waitUntil(
      [&] {
        return session->state().surface.empty() && windowInfo(surfaceId).isEmpty() &&
               session->state().active == id;
      },
      kWait));
  hand.click(FakePointer::kLeftButton);
  EXPECT_TRUE(waitForOutput(0, "press 1 ")) << output(0);
}

}  // namespace
}  // namespace vt::test
