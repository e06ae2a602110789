/*
 * Types combinations on the live test display through X11KeyboardAdapter and checks what the
 * focused client window receives: keysym, modifier state, which modifier key was held, and a
 * release for every press. Combinations are parsed by Shortcut and posted one event at a time with
 * a SimTime clock. Other tests cover posts that must type nothing, keys sent to one process's
 * window, and media keys.
 */
#include "x11_test_desktop.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "actions/shortcut.h"
#include "platform/keyboard.h"
#include "platform/linux/x11_keyboard.h"
#include "platform/linux/x11_keyboard_adapter.h"
#include "platform/sim/sim_time.h"

namespace vt {
namespace {

using x11test::ReceivedEvent;

// Combinations as the logic posts them, one event at a time, typed on the real display.
class X11KeyboardAdapterTest : public x11test::FocusedWindowTest {
 protected:
  void SetUp() override {
    FocusedWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    keyboard = std::make_unique<X11KeyboardAdapter>(*connection);
    ASSERT_TRUE(keyboard->isAvailable());
  }

  void post(const char* text) {
    // A text that does not parse fails the test right here.
    std::optional<Shortcut> combination = Shortcut::parse(text);
    ASSERT_TRUE(combination) << text;
    combination->post(*keyboard, time);
  }
  // The keycode that types `keysym` on the display.
  unsigned keycodeOf(KeySym keysym) { return XKeysymToKeycode(connection->display(), keysym); }

  std::unique_ptr<X11KeyboardAdapter> keyboard;
  SimTime time;
};

TEST_F(X11KeyboardAdapterTest, PostedCombinationsArriveWithTheirModifiers) {
  struct Case {
    const char* text;
    KeySym keysym;
    unsigned state;
    KeySym heldModifier;  // the modifier key down when the key came
  };
  // The rshift case checks that the right shift key was the one held, not just ShiftMask.
  const Case cases[] = {
      {"ctrl+shift+t", XK_t, ControlMask | ShiftMask, XK_Shift_L},
      {"rshift+f5", XK_F5, ShiftMask, XK_Shift_R},
      {"cmd+space", XK_space, Mod4Mask, XK_Super_L},
      {"esc", XK_Escape, 0, NoSymbol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    client->clearEvents();
    post(c.text);
    std::vector<ReceivedEvent> presses = client->eventsOfType(KeyPress);
    ASSERT_FALSE(presses.empty());
    // Modifiers are pressed first, so the last press must be the key itself.
    const ReceivedEvent& press = presses.back();
    EXPECT_EQ(press.keysym, c.keysym);
    EXPECT_EQ(press.state, c.state);
    if (c.heldModifier != NoSymbol) {
      EXPECT_TRUE(press.held.test(keycodeOf(c.heldModifier)));
    }
    // Typed once, and nothing is left held down.
    EXPECT_EQ(std::count_if(presses.begin(), presses.end(),
                            [&](const ReceivedEvent& event) { return event.keysym == c.keysym; }),
              1);
    // Every press has its release, and afterwards the server holds no key down.
    EXPECT_EQ(client->eventsOfType(KeyRelease).size(), presses.size());
    EXPECT_TRUE(X11Keyboard(*connection).keysDown().none());
  }
}

TEST_F(X11KeyboardAdapterTest, ReleasesAndModifierKeysAloneTypeNothing) {
  constexpr std::uint64_t kCommand = EventFlags::command | EventFlags::leftCommand;
  // Each of these posts must type nothing: a release with no press, a modifier alone, codes -1 and
  // 0x10000 that name no key, and a release sent to this process.
  keyboard->postKey(0, false, kCommand);  // "a" up without a down
  keyboard->postKey(55, true, kCommand);  // the command key itself
  keyboard->postKey(55, false, 0);
  keyboard->postKey(-1, true, 0);  // no such key
  keyboard->postKey(0x10000, true, 0);
  keyboard->postKeyToPid(getpid(), 0, false, 0);
  EXPECT_TRUE(client->events().empty());
}

TEST_F(X11KeyboardAdapterTest, KeysForOneProcessReachItsWindow) {
  x11test::TestWindow::Options options;
  // The other window claims pid 999999 while the client keeps the focus, so the keys must reach it
  // by pid and not through focus.
  options.pid = 999999;
  options.geometry = {{700, 300}, {300, 200}};
  auto other = x11test::TestWindow::open(options);
  ASSERT_TRUE(other);
  ASSERT_TRUE(x11test::focus(*connection, client->window()));
  client->clearEvents();

  Shortcut::parse("opt+cmd+n")->postToPid(*keyboard, time, 999999);
  std::vector<ReceivedEvent> received = other->events();
  // Sent to a process, modifiers travel only in the state mask, not as separate key events.
  ASSERT_EQ(received.size(), 2u);  // one press and one release
  EXPECT_EQ(received[0].type, KeyPress);
  EXPECT_EQ(received[0].keysym, static_cast<KeySym>(XK_n));
  EXPECT_EQ(received[0].state, static_cast<unsigned>(Mod1Mask | Mod4Mask));
  EXPECT_TRUE(client->events().empty());
}

TEST_F(X11KeyboardAdapterTest, MediaKeysAreTypedOnTheirPress) {
  const std::pair<int, KeySym> cases[] = {
      {16, XF86XK_AudioPlay},       {17, XF86XK_AudioNext},       {18, XF86XK_AudioPrev},
      {0, XF86XK_AudioRaiseVolume}, {1, XF86XK_AudioLowerVolume}, {7, XF86XK_AudioMute},
  };
  for (const auto& [keyType, keysym] : cases) {
    SCOPED_TRACE(keyType);
    client->clearEvents();
    // The key type sits above the low 16 bits; type 16 gives 16 * 65536 = 1048576, and the second
    // argument repeats the value added below it.
    const std::int64_t data1 = static_cast<std::int64_t>(keyType) * 65536;
    keyboard->postMediaKey(data1 + 0xA00, 0xA00);
    // The first call types the key with a press and a release; this second call must add nothing.
    keyboard->postMediaKey(data1 + 0xB00, 0xB00);
    std::vector<ReceivedEvent> presses = client->eventsOfType(KeyPress);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].keysym, keysym);
    EXPECT_EQ(client->eventsOfType(KeyRelease).size(), 1u);
  }
  client->clearEvents();
  // Type 5 and a negative value map to no media key.
  keyboard->postMediaKey(5 * 65536 + 0xA00, 0xA00);  // no media key of that type
  keyboard->postMediaKey(-1, 0xA00);
  EXPECT_TRUE(client->events().empty());
}

}  // namespace
}  // namespace vt
