#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/geometry.h"

namespace vt::shapes {

// Strokes as the trackpad reports them at 120 Hz, in millimetres: the long ones a user can
// draw while the overlay is up, for the overlay's benchmark and its drawing tests.

// A circle of 30 mm traced over and over, a turn a second: the stroke's extent, and so the
// overlay's view, stops changing after the first turn.
inline std::vector<Point> circling(std::size_t points) {
  std::vector<Point> path;
  path.reserve(points);
  for (std::size_t k = 0; k < points; ++k) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(k) / 120;
    path.push_back({15 * std::cos(angle), 15 * std::sin(angle)});
  }
  return path;
}

// A spiral drawn outwards at an even 60 mm/s with 3 mm between its turns: the extent grows with
// every point, so the view never settles.
inline std::vector<Point> spiral(std::size_t points) {
  std::vector<Point> path;
  path.reserve(points);
  double angle = 0;
  for (std::size_t k = 0; k < points; ++k) {
    const double radius = 3 * angle / (2 * std::numbers::pi);
    path.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    angle += 0.5 / std::max(radius, 1.0);
  }
  return path;
}

}  // namespace vt::shapes
