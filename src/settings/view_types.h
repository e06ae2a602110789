#pragma once

#include <string>
#include <string_view>

// Small value types the settings flows hand to the front end: what to draw, never how.
namespace vt {

// The colour roles of the host toolkit a text is drawn in.
enum class Tone { primary, secondary, tertiary, accent };

struct ToneText {
  std::string text;
  Tone tone = Tone::primary;
  friend bool operator==(const ToneText&, const ToneText&) = default;
};

// A slider over [min, max]; `step` 0 is continuous. Its ends give exactly min and max, so a
// slider dragged to either end stores the end value itself.
struct SliderRange {
  double min = 0;
  double max = 1;
  double step = 0;

  // The value inside the range, on a step when there are steps. Not-a-number gives min.
  double clamp(double value) const;
  // The value at a share of the track, 0 at the left end and 1 at the right.
  double valueAt(double fraction) const;
  // The share of the track a value sits at (0 ... 1).
  double fractionOf(double value) const;
};

// The panel of a running calibration or learning: a badge (a text, or a named system icon),
// the instruction, and one dot per sample of the current step with a counter such as "3/10".
struct ProcedurePanel {
  std::string_view badge;
  bool badgeIsIcon = false;
  std::string_view instruction;
  int collected = 0;
  int target = 0;

  bool dotFilled(int index) const { return index < collected; }
  std::string counter() const;
};

}  // namespace vt
