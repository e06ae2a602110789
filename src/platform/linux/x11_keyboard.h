#pragma once

#include <cstdint>
#include <optional>

#include "platform/linux/x11_key_map.h"
#include "platform/linux/x11_keys.h"

namespace vt {

class X11Connection;

// Synthetic keyboard input on an X display.
//
// System-wide keys go through XTest, so they enter the input stream as if typed and reach the
// window with keyboard focus (or whoever grabbed the key). Keys for one process are sent with
// XSendEvent to that process's window without changing the focus, the nearest X11 has to
// delivering a key to one application only: the event carries the modifiers in its state and
// no modifier key is pressed. Some programs ignore sent events (xterm does unless told
// otherwise); a key sent to them is lost, as a key to a process without windows is.
class X11Keyboard {
 public:
  explicit X11Keyboard(X11Connection& connection);

  // The server offers XTest; without it only `postToWindow`/`postToPid` can work.
  bool isAvailable() const { return hasXTest_; }

  // Types `virtualKey` with the modifiers of `flags` (see X11KeyMap::plan for the order).
  // False when the keyboard has no key for it or the server refused.
  bool post(std::uint16_t virtualKey, std::uint64_t flags);
  // Sends a key press and release with the modifiers of `flags` to the front window of process
  // `pid` (its active window when it has the focus). False when the process has no window.
  bool postToPid(std::uint16_t virtualKey, std::uint64_t flags, int pid);
  bool postToWindow(std::uint16_t virtualKey, std::uint64_t flags, X11Window window);
  // Presses and releases a media key.
  bool postMediaKey(x11keys::MediaKey key);

  // The combination a key event stands for: its keycode and state, with the keys held at the
  // time telling a right modifier from a left one. Absent for keys without a virtual key code.
  std::optional<X11KeyCombination> combinationFor(unsigned keycode, unsigned state,
                                                  const X11KeyBits& held);
  // The keys held down now.
  X11KeyBits keysDown();
  // The server's keyboard mapping now.
  X11KeyMap keyMap();

 private:
  bool fake(unsigned keycode, bool down);

  X11Connection& connection_;
  bool hasXTest_ = false;
};

}  // namespace vt
