#pragma once

#include <QRect>

#include "platform/screens.h"

namespace vt {

// Screens and pointer from Qt, converted to toolkit space. The primary screen comes first.
// The pressed buttons come from the X server when there is one (so clicks in other
// applications count), else from what Qt saw in this program's own windows.
class QtScreens : public Screens {
 public:
  std::vector<Screen> screens() const override;
  std::optional<Screen> mainScreen() const override;
  Point pointerLocation() const override;
  std::uint32_t pressedMouseButtons() const override;

  // The primary screen's geometry in Qt's coordinates; an empty rectangle with no screen.
  static QRect primaryGeometry();
};

}  // namespace vt
