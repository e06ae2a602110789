#pragma once

#include <cstdint>
#include <string>

#include "platform/kwin/fake_input.h"

namespace vt::test {

// A user's hand on the mouse for the KWin tests: the pointer moved and buttons pressed through
// KWin's fake input, as if by a real device, so KWin decides which window they reach.
class FakePointer {
 public:
  // Buttons by their Linux input event codes (BTN_LEFT, BTN_RIGHT).
  static constexpr std::uint32_t kLeftButton = 0x110;
  static constexpr std::uint32_t kRightButton = 0x111;

  FakePointer();

  bool isAvailable() const { return input_.fakeInput() != nullptr; }
  const std::string& failureReason() const { return input_.failureReason(); }

  // KWin's logical coordinates.
  void moveTo(double x, double y);
  // A press and a release of `button` where the pointer is.
  void click(std::uint32_t button);
  void press(std::uint32_t button, bool down);

 private:
  FakeInputConnection input_;
};

}  // namespace vt::test
