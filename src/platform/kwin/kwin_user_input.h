#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/kwin/fake_input.h"
#include "platform/user_input.h"

namespace vt {

// The user's pointer and keyboard on KWin, worked through the fake-input protocol (version 4:
// absolute motion and keys) on a Wayland connection of its own, so KWin routes what it posts as
// it routes a real mouse's and keyboard's: to the window under the pointer, to the focused
// window, through its own shortcuts. It needs nothing else of the program, and no X server. Main
// thread.
class KWinUserInput : public UserInput {
 public:
  // Screen points are counted from the primary screen's top-left corner, which `primaryOrigin`
  // gives in KWin's logical coordinates when the pointer moves (never from the destructor).
  // Connects to the compositor of WAYLAND_DISPLAY.
  explicit KWinUserInput(std::function<Point()> primaryOrigin);
  KWinUserInput(const KWinUserInput&) = delete;
  KWinUserInput& operator=(const KWinUserInput&) = delete;

  // KWin offers this program the protocol with absolute motion and keys; why not when it does
  // not.
  bool isAvailable() const { return input_.fakeInput() != nullptr; }
  const std::string& failureReason() const { return input_.failureReason(); }

  void movePointer(Point position) override;
  void pressButton(MouseButton button, bool down) override;
  void typeKey(std::uint16_t keyCode) override;

 private:
  void flush();

  std::function<Point()> primaryOrigin_;
  FakeInputConnection input_;  // on closing, waits until KWin has read what was posted
};

}  // namespace vt
