#include "settings/view_types.h"

#include <algorithm>
#include <cmath>

#include "settings/settings_texts.h"

namespace vt {

double SliderRange::clamp(double value) const {
  // max(min, NaN) is min: a value that is not a number lands on the left end.
  double inside = std::min(max, std::max(min, value));
  if (step > 0) inside = std::min(max, min + std::round((inside - min) / step) * step);
  return inside;
}

double SliderRange::valueAt(double fraction) const {
  // min + (max − min) · 1 is not always max in floating point (0.6 + 0.3 is 0.8999…).
  if (!(fraction > 0)) return min;
  if (fraction >= 1) return max;
  return clamp(min + (max - min) * fraction);
}

double SliderRange::fractionOf(double value) const {
  if (!(max > min)) return 0;
  return (clamp(value) - min) / (max - min);
}

std::string ProcedurePanel::counter() const {
  return std::to_string(collected) + std::string(texts::kCounterSeparator) + std::to_string(target);
}

}  // namespace vt
