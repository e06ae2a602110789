/*
 * Drives X11Keyboard against a live test display with a focused client window, and checks what
 * that window receives. A posted combination must arrive as KeyPress events with the expected
 * keysym and state mask. It must also read back through combinationFor to the same virtual key and
 * flags, with every press released. postToPid must reach another process's window, found by its
 * pid, without moving focus. Media keys must arrive as their XF86 keysyms.
 */
#include "x11_test_desktop.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "platform/keyboard.h"
#include "platform/linux/x11_keyboard.h"
#include "platform/linux/x11_windows.h"

namespace vt {
namespace {

using x11test::TestWindow;

class X11KeyboardTest : public x11test::FocusedWindowTest {
 protected:
  // The keyboard is built only once the base setup has finished without a skip or a fatal failure.
  void SetUp() override {
    FocusedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    keyboard = std::make_unique<X11Keyboard>(*connection);
    ASSERT_TRUE(keyboard->isAvailable());
  }

  std::unique_ptr<X11Keyboard> keyboard;
};

TEST_F(X11KeyboardTest, PostedCombinationsArriveWithExactlyTheirModifiersAndReadBack) {
  struct Case {
    const char* name;
    std::uint16_t key;
    std::uint64_t flags;
    KeySym keysym;
    unsigned state;  // as the display's keymap (Xvfb's US one) reports the modifiers
  };
  // Each case pairs a virtual-key code and flag set with what the focused window should see. The
  // expected masks assume Super drives Mod4 and Alt drives Mod1 on that keymap.
  const Case cases[] = {
      {"cmd+a", 0, EventFlags::command | EventFlags::leftCommand, XK_a, Mod4Mask},
      {"ctrl+shift+cmd+4", 21,
       EventFlags::control | EventFlags::leftControl | EventFlags::shift | EventFlags::leftShift |
           EventFlags::command | EventFlags::leftCommand,
       XK_4, ControlMask | ShiftMask | Mod4Mask},
      {"rshift+f5", 96, EventFlags::shift | EventFlags::rightShift, XK_F5, ShiftMask},
      {"opt+left", 123, EventFlags::option | EventFlags::leftOption, XK_Left, Mod1Mask},
      {"rcmd+space", 49, EventFlags::command | EventFlags::rightCommand, XK_space, Mod4Mask},
      {"return", 36, 0, XK_Return, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client->clearEvents();
    // post presses the flagged modifiers and the key, then lets them go, so one case can yield
    // several KeyPress events.
    ASSERT_TRUE(keyboard->post(c.key, c.flags));
    std::vector<x11test::ReceivedEvent> presses = client->eventsOfType(KeyPress);
    ASSERT_FALSE(presses.empty());
    const x11test::ReceivedEvent& press = presses.back();  // modifiers go down first
    EXPECT_EQ(press.keysym, c.keysym);
    EXPECT_EQ(press.state, c.state);
    // What a recording would make of the event is what was posted.
    EXPECT_EQ(keyboard->combinationFor(press.detail, press.state, press.held),
              (X11KeyCombination{c.key, c.flags}));
    // Every key pressed was let go again.
    EXPECT_EQ(client->eventsOfType(KeyRelease).size(), presses.size());
    // keysDown is checked after posting because a modifier left down would change the plan for the
    // next case.
    EXPECT_TRUE(keyboard->keysDown().none());
  }
}

TEST_F(X11KeyboardTest, KeysForOneProcessReachItsWindowWithoutTakingTheFocus) {
  const long otherPid = 999999;  // a pretend process: only its window's _NET_WM_PID names it
  TestWindow::Options options;
  options.pid = otherPid;
  options.geometry = {{700, 300}, {300, 200}};
  auto other = TestWindow::open(options);
  ASSERT_TRUE(other);
  // Focus goes to the test's own client first, so the later check on the active window shows that
  // postToPid did not switch focus.
  ASSERT_TRUE(x11test::focus(*connection, client->window()));
  client->clearEvents();

  ASSERT_TRUE(keyboard->postToPid(0, EventFlags::command | EventFlags::leftCommand, otherPid));

  std::vector<x11test::ReceivedEvent> received = other->events();
  // Only one press and one release arrive: with the command flag, no separate Super key events
  // reach the window, and the modifier shows only in each event's state.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].type, KeyPress);
  EXPECT_EQ(received[1].type, KeyRelease);
  for (const auto& event : received) {
    EXPECT_EQ(event.keysym, static_cast<KeySym>(XK_a));
    EXPECT_EQ(event.state, static_cast<unsigned>(Mod4Mask));
    // sent marks events delivered by a client's send request rather than by the server's input,
    // which is how a window gets keys without having the focus.
    EXPECT_TRUE(event.sent);
  }
  EXPECT_TRUE(client->events().empty());
  EXPECT_EQ(X11Windows(*connection).activeWindow(), client->window());

  EXPECT_FALSE(keyboard->postToPid(0, 0, otherPid - 1));  // no window of that process
}

TEST_F(X11KeyboardTest, MediaKeysArriveAsTheirKeysyms) {
  using x11keys::MediaKey;
  const std::pair<MediaKey, KeySym> cases[] = {
      {MediaKey::playPause, XF86XK_AudioPlay},
      {MediaKey::next, XF86XK_AudioNext},
      {MediaKey::previous, XF86XK_AudioPrev},
      {MediaKey::volumeUp, XF86XK_AudioRaiseVolume},
      {MediaKey::volumeDown, XF86XK_AudioLowerVolume},
      {MediaKey::mute, XF86XK_AudioMute},
  };
  for (const auto& [key, keysym] : cases) {
    client->clearEvents();
    ASSERT_TRUE(keyboard->postMediaKey(key));
    std::vector<x11test::ReceivedEvent> presses = client->eventsOfType(KeyPress);
    // Media keys carry no modifiers, so exactly one press is expected; XKeysymToString names the
    // keysym in a failure message.
    ASSERT_EQ(presses.size(), 1u) << XKeysymToString(keysym);
    EXPECT_EQ(presses[0].keysym, keysym);
    EXPECT_EQ(client->eventsOfType(KeyRelease).size(), 1u);
  }
}

}  // namespace
}  // namespace vt
