#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/geometry.h"
#include "touch/touch_point.h"

namespace vt {

// The contacts of a frame that touch (state 3 or 4), in the frame's order.
using Touching = std::vector<TouchPoint>;

// A contact's position in trackpad millimetres on a pad of `pad`.
inline Point millimetres(const TouchPoint& contact, Size pad) {
  return {contact.x * pad.width, contact.y * pad.height};
}

// The two touching contacts are exactly the fingers keyed in `positions`.
inline bool sameFingers(const Touching& touching, const std::map<std::int32_t, Point>& positions) {
  return touching.size() == 2 && positions.size() == 2 && touching[0].id != touching[1].id &&
         positions.contains(touching[0].id) && positions.contains(touching[1].id);
}

}  // namespace vt
