/*
 * Posts pointer motion, button presses and key taps to KWin through the fake-input protocol on the
 * connection `input_` holds. Each public method returns at once when that connection has no
 * fake-input object. Otherwise it sends its requests and flushes the display, so they reach KWin
 * straight away.
 */
#include "platform/kwin/kwin_user_input.h"

#include <wayland-client.h>

#include <algorithm>

#include "fake-input-client-protocol.h"
#include "platform/kwin/evdev_keys.h"

namespace vt {
namespace {

// Linux input event codes of the mouse buttons (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE).
std::uint32_t buttonCode(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return 0x110;
    case MouseButton::right:
      return 0x111;
    case MouseButton::middle:
      return 0x112;
  }
  // A value outside the three enumerators falls out of the switch and is posted as the left
  // button.
  return 0x110;
}

// Wayland's fixed-point numbers hold about ±8 million; a recording may hold any number.
wl_fixed_t fixed(double value) {
  return wl_fixed_from_double(std::clamp(value, -1e6, 1e6));
}

}  // namespace

KWinUserInput::KWinUserInput(std::function<Point()> primaryOrigin)
    : primaryOrigin_(std::move(primaryOrigin)),
      input_(4, "move the pointer and post keys", "plays a recorded session as the user's hands") {}

void KWinUserInput::flush() {
  wl_display_flush(input_.display());
}

void KWinUserInput::movePointer(Point position) {
  if (!isAvailable()) return;
  // Positions count from the primary screen, so its origin is added; with no function the origin
  // is (0,0). Primary at (1920,0) and position (10,20) post (1930,20).
  const Point origin = primaryOrigin_ ? primaryOrigin_() : Point{};
  org_kde_kwin_fake_input_pointer_motion_absolute(input_.fakeInput(), fixed(origin.x + position.x),
                                                  fixed(origin.y + position.y));
  flush();
}

void KWinUserInput::pressButton(MouseButton button, bool down) {
  if (!isAvailable()) return;
  org_kde_kwin_fake_input_button(
      input_.fakeInput(), buttonCode(button),
      down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  flush();
}

void KWinUserInput::typeKey(std::uint16_t keyCode) {
  if (!isAvailable()) return;
  const auto code = evdevkeys::codeFor(keyCode);
  // A key with no kernel code is dropped and nothing is posted.
  if (!code) return;
  // Press and release go out together, so a tap never leaves the key held down; one flush sends
  // both.
  org_kde_kwin_fake_input_keyboard_key(input_.fakeInput(), *code, WL_KEYBOARD_KEY_STATE_PRESSED);
  org_kde_kwin_fake_input_keyboard_key(input_.fakeInput(), *code, WL_KEYBOARD_KEY_STATE_RELEASED);
  flush();
}

}  // namespace vt
