#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// One trackpad contact in one frame. x and y are normalised to 0..1 across the sensing surface;
// y grows toward the far edge (away from the user).
struct TouchPoint {
  std::int32_t id = 0;
  std::int32_t state = 0;  // 3 and 4: touching; 5: lifting (seen only by the palm test)
  double x = 0;
  double y = 0;
  double major = 0;  // contact size: > 10 a thumb, > 12 while typing a resting hand
  friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};

inline bool isTouching(const TouchPoint& t) {
  return t.state == 3 || t.state == 4;
}

// The sensing surface used when a device does not report its size.
inline constexpr Size kDefaultPadSize{130, 82};

using TouchFrame = std::vector<TouchPoint>;

// One frame as a touch source produces it: the contacts, the sensing surface in millimetres and
// the time the device reported it (seconds).
struct PadFrame {
  double time = 0;
  TouchFrame touches;
  Size pad = kDefaultPadSize;
  friend bool operator==(const PadFrame&, const PadFrame&) = default;
};

}  // namespace vt
