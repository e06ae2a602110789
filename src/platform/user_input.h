#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "touch/recording.h"

namespace vt {

// The user's own pointer and keyboard, worked by the program as if by hand: what it does enters
// the desktop's input stream where a real mouse and keyboard would, so event taps, grabs and the
// applications under the pointer meet it as they meet the user. Main thread.
class UserInput {
 public:
  virtual ~UserInput() = default;
  // Moves the pointer to a position in screen points, origin at the top left of the primary
  // screen.
  virtual void movePointer(Point position) = 0;
  virtual void pressButton(MouseButton button, bool down) = 0;
  // Presses and releases the key of a virtual key code, without modifiers.
  virtual void typeKey(std::uint16_t keyCode) = 0;
};

}  // namespace vt
