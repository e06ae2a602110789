#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// A display in toolkit space: origin at the bottom-left of the primary screen, y growing up.
// The visible frame leaves out the menu bar and the Dock (or panels).
struct Screen {
  Rect frame;
  Rect visibleFrame;
  friend bool operator==(const Screen&, const Screen&) = default;
};

// Pointer and screens, as the desktop toolkit reports them.
class Screens {
 public:
  virtual ~Screens() = default;
  // All screens; the first is the primary one (the conversion to accessibility space uses its
  // height).
  virtual std::vector<Screen> screens() const = 0;
  // The screen holding the window with keyboard focus; absent with no screen at all.
  virtual std::optional<Screen> mainScreen() const = 0;
  // Pointer location in toolkit space.
  virtual Point pointerLocation() const = 0;
  // Bit 0 is set while the left button is down, bit 1 the right button.
  virtual std::uint32_t pressedMouseButtons() const = 0;
};

}  // namespace vt
