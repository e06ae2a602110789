#include "platform/linux/x11_user_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>

#include "platform/linux/x11_connection.h"

namespace vt {
namespace {

// X coordinates are 16-bit; a recording may hold any number.
int coordinate(double value) {
  return static_cast<int>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

unsigned buttonNumber(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return 1;
    case MouseButton::middle:
      return 2;
    case MouseButton::right:
      return 3;
  }
  return 1;
}

}  // namespace

X11UserInput::X11UserInput(X11Connection& connection)
    : connection_(connection), keyboard_(connection) {}

void X11UserInput::movePointer(Point position) {
  if (!connection_.isAlive()) return;
  XTestFakeMotionEvent(connection_.display(), connection_.screen(), coordinate(position.x),
                       coordinate(position.y), CurrentTime);
  XFlush(connection_.display());
}

void X11UserInput::pressButton(MouseButton button, bool down) {
  if (!connection_.isAlive()) return;
  XTestFakeButtonEvent(connection_.display(), buttonNumber(button), down ? True : False,
                       CurrentTime);
  XFlush(connection_.display());
}

void X11UserInput::typeKey(std::uint16_t keyCode) {
  keyboard_.post(keyCode, 0);
  if (connection_.isAlive()) XFlush(connection_.display());
}

}  // namespace vt
