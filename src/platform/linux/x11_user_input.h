#pragma once

#include "platform/linux/x11_keyboard.h"
#include "platform/user_input.h"

namespace vt {

class X11Connection;

// The user's pointer and keyboard on an X display, worked through XTest: motion, button and key
// events enter the server's input stream as the devices' own do, so grabs, the window manager
// and the applications under the pointer take them as a user's. Screen points are root-window
// pixels.
class X11UserInput : public UserInput {
 public:
  // `connection` is used on the main thread only and outlives this.
  explicit X11UserInput(X11Connection& connection);

  void movePointer(Point position) override;
  void pressButton(MouseButton button, bool down) override;
  void typeKey(std::uint16_t keyCode) override;

 private:
  X11Connection& connection_;
  X11Keyboard keyboard_;
};

}  // namespace vt
