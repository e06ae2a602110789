#pragma once

#include <vector>

#include "platform/geometry.h"

namespace vt {

// An ordered list of points; the first is where drawing started, so order carries direction.
// Engine strokes are trackpad millimetres, built-in templates the unit square, both with y up.
using Stroke = std::vector<Point>;

}  // namespace vt
