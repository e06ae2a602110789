#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vt {

// A numeric setting: its key in the stored record, its default and the values it may take. The
// range is the one its control allows (the settings window's sliders, calibration and window
// gesture learning); those controls take their ends from here, and loading brings a stored value
// into the same range, so a hand-edited or damaged file cannot give a setting a value the
// program was never meant to run with.
struct NumberSetting {
  std::string_view key;
  double fallback;
  double min;
  double max;

  // `value` within [min, max]; not a number or infinite gives the default.
  double clamp(double value) const {
    if (!std::isfinite(value)) return fallback;
    return std::min(max, std::max(min, value));
  }
};

namespace settingRanges {
// The recognition slider.
inline constexpr NumberSetting threshold{"threshold", 0.75, 0.6, 0.9};
// No control and no reader; kept to a sane band all the same.
inline constexpr NumberSetting moveSpeed{"moveSpeed", 1.6, 0.1, 10.0};
// The spread slider and calibration, in whole millimetres.
inline constexpr NumberSetting spreadMM{"spreadMM", 28.0, 15.0, 60.0};
// 0 switches palm rejection off; calibration sets 1.8 times the largest contact it saw, and
// contacts above 12 are already a resting hand.
inline constexpr NumberSetting palmMajor{"palmMajor", 0.0, 0.0, 100.0};
// Window gesture learning: how far the held finger may stray.
inline constexpr NumberSetting winFixMax{"winFixMax", 1.2, 1.0, 2.0};
// Window gesture learning: how far the sliding finger must travel.
inline constexpr NumberSetting winSlideMin{"winSlideMin", 4.0, 3.0, 8.0};
// Window gesture learning: the smallest landing distance, up to a full hand's span.
inline constexpr NumberSetting winSpreadMin{"winSpreadMin", 21.0, 0.0, 100.0};
}  // namespace settingRanges

}  // namespace vt
