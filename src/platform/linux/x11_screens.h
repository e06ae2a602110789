#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screens.h"

namespace vt {

class X11Connection;

// Pointer and screens on an X display, in toolkit space (origin at the primary monitor's
// bottom-left, y up). Each monitor is a screen, the primary one first; its visible frame is the
// part of it inside the work area the window manager leaves free of panels and docks
// (_NET_WORKAREA), the whole monitor without a manager that publishes one. Main thread.
class X11Screens : public Screens {
 public:
  // `connection` is the main thread's and outlives this.
  explicit X11Screens(X11Connection& connection);

  std::vector<Screen> screens() const override;
  // The screen holding the middle of the active window's frame; the primary one when no window
  // is active or the window is off every screen.
  std::optional<Screen> mainScreen() const override;
  // The origin when the pointer cannot be read.
  Point pointerLocation() const override;
  // Bit 0 the left button, bit 1 the right one, bit 2 the middle one.
  std::uint32_t pressedMouseButtons() const override;

 private:
  X11Connection& connection_;
};

}  // namespace vt
