#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "recognition/stroke.h"

namespace vt {

// The shapes every letter and direction is recognised by until the user trains it: strokes in
// the unit square with y up, first point where the pen starts.
namespace Templates {

// A stroke from (x, y) pairs, in order.
Stroke p(std::initializer_list<std::pair<double, double>> pairs);
// 25 points on the circle of diameter 1 centred at (0.5, 0.5), from `start` degrees sweeping
// `sweep` degrees (positive is anticlockwise).
Stroke arc(double start, double sweep);

// The 32 names ("A" to "Z", "Up", "Down", "Left", "Right", "/Up", "/Down") with their raw
// templates; built on first use, never changed.
const std::map<std::string, std::vector<Stroke>>& builtIn();

}  // namespace Templates
}  // namespace vt
