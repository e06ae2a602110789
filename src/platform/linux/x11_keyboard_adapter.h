#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/linux/x11_keyboard.h"

namespace vt {

class X11Connection;

// The program's key posting on an X display (main thread).
//
// The logic posts a combination one event at a time: each modifier key down, the main key down
// and up, each modifier key up, every event carrying the modifiers held at that moment. XTest
// input is typed here a whole combination at once (X11Keyboard takes care of modifier keys the
// user already holds), so the adapter types the combination when its main key goes down, with
// the modifiers that event's flags name, and lets every other event go: modifier keys are part
// of the combination, and a key's release was typed together with its press. A release that
// comes alone therefore types nothing, and no key is ever left held down.
//
// Keys for one process are sent to its front window without moving the focus (see
// X11Keyboard::postToPid); media keys are typed as their XF86 keysyms.
class X11KeyboardAdapter : public Keyboard {
 public:
  // `connection` is the main thread's and outlives the adapter.
  explicit X11KeyboardAdapter(X11Connection& connection);

  void postKey(int code, bool down, std::uint64_t flags) override;
  void postKeyToPid(int pid, int code, bool down, std::uint64_t flags) override;
  void postMediaKey(std::int64_t data1, std::uint64_t flags) override;

  // XTest is there, so system-wide keys can be typed.
  bool isAvailable() const { return keyboard_.isAvailable(); }

 private:
  X11Keyboard keyboard_;
};

}  // namespace vt
