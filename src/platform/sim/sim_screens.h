/*
 * Hands back whatever screens, main index, pointer location and mouse buttons were last set, with
 * no checks on the values.
 */
#pragma once

#include "platform/screens.h"

namespace vt {

// Screens and pointer of the simulated desktop; tests and the replay tool set them directly.
class SimScreens : public Screens {
 public:
  std::vector<Screen> screens() const override { return screens_; }
  std::optional<Screen> mainScreen() const override {
    // An index past the end gives no main screen; while no screens are set, that holds for every
    // index.
    if (mainIndex_ < screens_.size()) return screens_[mainIndex_];
    return std::nullopt;
  }
  Point pointerLocation() const override { return pointer_; }
  std::uint32_t pressedMouseButtons() const override { return buttons_; }

  void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
  void setMainScreenIndex(std::size_t index) { mainIndex_ = index; }
  void setPointer(Point location) { pointer_ = location; }
  void setPressedMouseButtons(std::uint32_t buttons) { buttons_ = buttons; }

 private:
  std::vector<Screen> screens_;
  std::size_t mainIndex_ = 0;
  Point pointer_;
  std::uint32_t buttons_ = 0;
};

}  // namespace vt
