#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "recognition/recognizer.h"
#include "recognition/stroke.h"

namespace vt::testing {

// Uniform in [lo, hi), the same on every standard library (unlike the std distributions).
inline double uniform(std::mt19937& random, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(random()) / 4294967296.0);
}

// The point at `distance` along the stroke's path.
inline Point alongPath(const Stroke& stroke, double distance) {
  for (std::size_t i = 1; i < stroke.size(); ++i) {
    double d = Recognizer::dist(stroke[i - 1], stroke[i]);
    if (distance <= d && d > 0) {
      double t = distance / d;
      return {stroke[i - 1].x + t * (stroke[i].x - stroke[i - 1].x),
              stroke[i - 1].y + t * (stroke[i].y - stroke[i - 1].y)};
    }
    distance -= d;
  }
  return stroke.back();
}

// A unit-square template as a hand on the trackpad might draw it: 30 to 90 frames at an uneven
// speed, turned by up to `maxTurnDegrees`, 20 to 40 mm tall, each point off by up to 1.5 % of
// that.
inline Stroke drawnLike(const Stroke& shape, std::mt19937& random, double maxTurnDegrees = 5) {
  int frames = static_cast<int>(uniform(random, 30, 91));
  double speedWobble = uniform(random, -0.6, 0.6);
  double turn = uniform(random, -maxTurnDegrees, maxTurnDegrees) * std::numbers::pi / 180;
  double size = uniform(random, 20, 40);
  Point origin{uniform(random, 10, 60), uniform(random, 10, 40)};
  double length = Recognizer::pathLength(shape);
  Stroke stroke;
  for (int k = 0; k < frames; ++k) {
    double t = k / static_cast<double>(frames - 1);
    double warped = t + speedWobble * std::sin(2 * std::numbers::pi * t) / (2 * std::numbers::pi);
    Point p = alongPath(shape, warped * length);
    double x = p.x - 0.5;
    double y = p.y - 0.5;
    Point turned{x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn)};
    double noise = 0.015 * size;
    stroke.push_back({origin.x + size * turned.x + uniform(random, -noise, noise),
                      origin.y + size * turned.y + uniform(random, -noise, noise)});
  }
  return stroke;
}

}  // namespace vt::testing
