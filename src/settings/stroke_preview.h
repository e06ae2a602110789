#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace vt {

namespace preview {
inline constexpr double kLoopSeconds = 2.2;    // one round: drawn in, then shown complete
inline constexpr double kDrawInSeconds = 1.4;  // the part of the round spent drawing in
inline constexpr std::size_t kPoints = 80;     // the stroke is resampled to this many points
inline constexpr double kMargin = 28;          // kept free around the drawing, in total
inline constexpr double kMinExtent = 0.0001;   // a stroke of one spot is still drawn
// How the front end draws it: a 140 × 140 area; the whole stroke in the primary colour at 10%
// and the drawn part in the accent colour, both 7 wide with round caps and joins; a green dot of
// 12 at the start and a red one of 16 at 55% at the pen.
inline constexpr double kAreaSize = 140;
inline constexpr double kLineWidth = 7;
inline constexpr double kTrackOpacity = 0.10;
inline constexpr double kStartDot = 12;
inline constexpr double kPenDot = 16;
inline constexpr double kPenOpacity = 0.55;
}  // namespace preview

// One animation frame of a preview, in the drawing area's coordinates (y down).
struct PreviewFrame {
  std::vector<Point> points;  // empty: draw nothing
  std::size_t pen = 0;        // the drawn part runs from point 0 to this point
};

// The animated drawing of a letter's stroke shown while the pointer rests on the letter: the
// latest stroke the user trained for it, or else its built-in shape.
struct StrokePreview {
  std::string letter;
  std::vector<Point> points;  // in stroke space, y up
  bool learned = false;       // a user-trained stroke, not the built-in shape

  // The letter followed by the learned or the built-in caption text.
  std::string caption() const;
  // The frame at `now` (seconds since any fixed moment) for a drawing area of `area`.
  PreviewFrame frame(Size area, double now) const;
};

}  // namespace vt
