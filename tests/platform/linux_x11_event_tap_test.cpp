/*
 * Drives X11EventTap on the live test display while the fixture's client window has the focus and
 * the pointer; keys come from X11Keyboard, and clicks and moves from the x11test helpers. The tap
 * reports each key and button press from its own thread into Reports, where the test thread waits
 * for them; each report says whether a grab swallowed it. Each test turns one kind of grab on or
 * off, then checks the report and whether the client received the event. Events arrive in order
 * and a report follows routing, so a client event still missing right after its report means the
 * grab took it.
 */
#include "x11_test_desktop.h"

#include <X11/keysym.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/keyboard.h"
#include "platform/linux/x11_event_tap.h"
#include "platform/linux/x11_keyboard.h"
#include "platform/linux/x11_windows.h"

namespace vt {
namespace {

constexpr std::uint16_t kEscape = 53, kA = 0, kF5 = 96;

// What the tap reported, from its thread, with waits for what a test expects to come.
class Reports {
 public:
  // Both handlers run on the tap's thread and only append under the mutex.
  X11EventTap::Handlers handlers() {
    return {[this](const X11TapKeyPress& press) { add(keys_, press); },
            [this](const X11TapButtonPress& press) { add(buttons_, press); }};
  }
  std::optional<X11TapKeyPress> key(std::uint16_t virtualKey) {
    return waitFor(keys_, [&](const X11TapKeyPress& p) { return p.virtualKey == virtualKey; });
  }
  std::optional<X11TapButtonPress> button(unsigned button) {
    return waitFor(buttons_, [&](const X11TapButtonPress& p) { return p.button == button; });
  }

 private:
  template <typename T>
  void add(std::vector<T>& list, const T& item) {
    std::lock_guard lock(mutex_);
    list.push_back(item);
    // Wakes any waitFor, whose predicate then rescans the list.
    changed_.notify_all();
  }
  // Takes the first report that matches, and the ones before it, off the list.
  template <typename T, typename Match>
  std::optional<T> waitFor(std::vector<T>& list, Match match) {
    std::unique_lock lock(mutex_);
    std::optional<T> found;
    // Gives up after 5 s with `found` empty; on a match it drops that report and every earlier
    // one, so a later wait for the same key never sees a stale report.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      auto at = std::find_if(list.begin(), list.end(), match);
      if (at == list.end()) return false;
      found = *at;
      list.erase(list.begin(), at + 1);
      return true;
    });
    return found;
  }

  // Guards both lists, which the tap's thread writes and the test thread reads and erases.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<X11TapKeyPress> keys_;
  std::vector<X11TapButtonPress> buttons_;
};

// The tap watches on its own connection while a pretend application has the focus and the
// pointer.
class X11EventTapTest : public x11test::FocusedWindowTest {
 protected:
  void SetUp() override {
    FocusedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    keyboard = std::make_unique<X11Keyboard>(*connection);
    // The handlers capture `reports`, which is declared before `tap`; members die in reverse
    // order, so the tap and its thread go first.
    tap = std::make_unique<X11EventTap>(reports.handlers());
    ASSERT_TRUE(tap->start());
  }

  // The client received a key press of `keysym` / a press of `button` since the last look.
  // What reaches it arrives in time; what a grab took never does, and the tap's report of it
  // comes after the server routed it, so a look right then is enough.
  bool clientGetsKey(KeySym keysym) {
    return clientGets(KeyPress, [&](const auto& event) { return event.keysym == keysym; });
  }
  bool clientGetsButton(unsigned button) {
    return clientGets(ButtonPress, [&](const auto& event) { return event.detail == button; });
  }
  bool clientGotKey(KeySym keysym) {
    return clientGot(KeyPress, [&](const auto& event) { return event.keysym == keysym; });
  }
  bool clientGotButton(unsigned button) {
    return clientGot(ButtonPress, [&](const auto& event) { return event.detail == button; });
  }
  bool clientGets(int type, const std::function<bool(const x11test::ReceivedEvent&)>& match) {
    return client->waitForEvent(type, match);
  }
  bool clientGot(int type, const std::function<bool(const x11test::ReceivedEvent&)>& match) {
    std::vector<x11test::ReceivedEvent> events = client->eventsOfType(type);
    // Clears every received event, so the next look only counts what came after this one.
    client->clearEvents();
    return std::any_of(events.begin(), events.end(), match);
  }

  Reports reports;
  std::unique_ptr<X11Keyboard> keyboard;
  std::unique_ptr<X11EventTap> tap;
};

TEST_F(X11EventTapTest, RunsOnOneThreadWithTheShortenedName) {
  // A second start on a running tap still succeeds.
  EXPECT_TRUE(tap->start());  // already running: no second thread
  EXPECT_TRUE(tap->isRunning());
  int named = 0;
  // Linux keeps at most 15 characters of a thread name, so the tap's thread is looked up by its
  // cut name, and exactly one thread may carry it.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == "VelkinTouch.Eve") ++named;
  }
  EXPECT_EQ(named, 1);
}

TEST_F(X11EventTapTest, SeesKeysAndButtonsThatStillReachTheApplication) {
  ASSERT_TRUE(keyboard->post(kF5, EventFlags::shift | EventFlags::rightShift));
  std::optional<X11TapKeyPress> key = reports.key(kF5);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->flags, EventFlags::shift | EventFlags::rightShift);
  EXPECT_FALSE(key->swallowed);
  // The report carries a nonzero server timestamp.
  EXPECT_GT(key->time, 0u);
  EXPECT_TRUE(clientGetsKey(XK_F5));

  // Buttons 4 to 7 are X11's wheel steps, vertical and then horizontal.
  for (unsigned button : {1u, 3u, 4u, 5u, 6u, 7u}) {
    x11test::click(*connection, button);
    std::optional<X11TapButtonPress> press = reports.button(button);
    ASSERT_TRUE(press) << "button " << button;
    EXPECT_FALSE(press->swallowed);
    EXPECT_TRUE(clientGetsButton(button)) << "button " << button;
  }
}

TEST_F(X11EventTapTest, BlockingKeepsScrollingFromApplicationsWhileThePointerMoves) {
  ASSERT_TRUE(tap->blockPointerGestures(true));
  x11test::click(*connection, 4);
  x11test::click(*connection, 1);
  std::optional<X11TapButtonPress> scroll = reports.button(4);
  std::optional<X11TapButtonPress> left = reports.button(1);
  ASSERT_TRUE(scroll && left);
  EXPECT_TRUE(scroll->swallowed);
  // The pointer grab takes every button press, the left one too, and the tap still reports each.
  EXPECT_TRUE(left->swallowed);  // noticed here, though no application gets it
  EXPECT_FALSE(clientGotButton(4));
  EXPECT_FALSE(clientGotButton(1));

  X11Windows windows(*connection);
  Point before = windows.pointer().value_or(Point{});
  // The grab takes presses only; moving the pointer still works.
  x11test::movePointer(*connection, static_cast<int>(before.x) + 15,
                       static_cast<int>(before.y) + 10);
  EXPECT_EQ(windows.pointer(), (Point{before.x + 15, before.y + 10}));

  ASSERT_TRUE(tap->blockPointerGestures(false));
  x11test::click(*connection, 4);
  scroll = reports.button(4);
  ASSERT_TRUE(scroll);
  EXPECT_FALSE(scroll->swallowed);
  EXPECT_TRUE(clientGetsButton(4));
}

TEST_F(X11EventTapTest, APointerHeldByAnotherClientIsTakenOnceItLetsGo) {
  // With another client holding the pointer, the tap's grab fails and blockPointerGestures returns
  // false.
  ASSERT_EQ(XGrabPointer(connection->display(), connection->root(), False, ButtonPressMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
            GrabSuccess);
  EXPECT_FALSE(tap->blockPointerGestures(true));
  XUngrabPointer(connection->display(), CurrentTime);
  x11test::sync(*connection);

  // The tap keeps the request and takes the grab on its own once the other client lets go.
  EXPECT_TRUE(x11test::waitUntil(*connection, [&] { return tap->grabs().pointer; }));
  // Drops older events so that only the click below is looked for.
  client->clearEvents();
  x11test::click(*connection, 5);
  std::optional<X11TapButtonPress> scroll = reports.button(5);
  ASSERT_TRUE(scroll);
  EXPECT_TRUE(scroll->swallowed);
  EXPECT_FALSE(clientGotButton(5));
}

TEST_F(X11EventTapTest, WindowModeTakesTheRightButtonAndEscapeOnly) {
  ASSERT_TRUE(tap->grabRightButtonAndEscape(true));
  ASSERT_TRUE(keyboard->post(kEscape, 0));
  std::optional<X11TapKeyPress> escape = reports.key(kEscape);
  ASSERT_TRUE(escape);
  EXPECT_TRUE(escape->swallowed);
  EXPECT_FALSE(clientGotKey(XK_Escape));
  // Under this grab, keys other than Escape still reach the client.
  ASSERT_TRUE(keyboard->post(kA, 0));
  ASSERT_TRUE(reports.key(kA));
  EXPECT_TRUE(clientGetsKey(XK_a));

  x11test::click(*connection, 3);
  std::optional<X11TapButtonPress> right = reports.button(3);
  ASSERT_TRUE(right);
  EXPECT_TRUE(right->swallowed);
  EXPECT_FALSE(clientGotButton(3));
  // The left button passes while the right one is taken.
  x11test::click(*connection, 1);
  ASSERT_TRUE(reports.button(1));
  EXPECT_TRUE(clientGetsButton(1));

  ASSERT_TRUE(tap->grabRightButtonAndEscape(false));
  ASSERT_TRUE(keyboard->post(kEscape, 0));
  escape = reports.key(kEscape);
  ASSERT_TRUE(escape);
  EXPECT_FALSE(escape->swallowed);
  EXPECT_TRUE(clientGetsKey(XK_Escape));
  x11test::click(*connection, 3);
  ASSERT_TRUE(reports.button(3));
  EXPECT_TRUE(clientGetsButton(3));
}

TEST_F(X11EventTapTest, RecordingTakesTheWholeKeyboard) {
  ASSERT_TRUE(tap->grabKeyboard(true));
  ASSERT_TRUE(keyboard->post(kA, EventFlags::command | EventFlags::leftCommand));
  std::optional<X11TapKeyPress> key = reports.key(kA);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->flags, EventFlags::command | EventFlags::leftCommand);
  EXPECT_TRUE(key->swallowed);
  // A full keyboard grab leaves the client no key press at all.
  EXPECT_TRUE(client->eventsOfType(KeyPress).empty());

  ASSERT_TRUE(tap->grabKeyboard(false));
  ASSERT_TRUE(keyboard->post(kA, 0));
  key = reports.key(kA);
  ASSERT_TRUE(key);
  EXPECT_FALSE(key->swallowed);
  EXPECT_TRUE(clientGetsKey(XK_a));
}

TEST_F(X11EventTapTest, DestroyingTheTapReleasesEveryGrab) {
  ASSERT_TRUE(tap->blockPointerGestures(true));
  ASSERT_TRUE(tap->grabRightButtonAndEscape(true));
  ASSERT_TRUE(tap->grabKeyboard(true));
  // Destroying the tap must release all three grabs; each event below reaching the client proves
  // one of them gone.
  tap.reset();

  x11test::click(*connection, 4);
  x11test::click(*connection, 3);
  ASSERT_TRUE(keyboard->post(kEscape, 0));
  EXPECT_TRUE(clientGetsButton(4));
  EXPECT_TRUE(clientGetsButton(3));
  EXPECT_TRUE(clientGetsKey(XK_Escape));
}

}  // namespace
}  // namespace vt
