#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/view_types.h"

namespace vt {

// The finger spread (mm) above which two fingers draw instead of scrolling, measured from ten
// touches with the fingers together and ten with them spread; and the palm size measured on the
// way.
struct CalibrationOutcome {
  double spreadMM = 0;              // a whole number from 15 to 60
  std::optional<double> palmMajor;  // only when the largest contact size was positive
  bool overlapped = false;          // the together and spread groups overlapped
  std::string summary;              // the line shown under the spread slider
};

namespace calibration {
inline constexpr int kTarget = 10;  // samples per step
inline constexpr double kMinSpread = 15;
inline constexpr double kMaxSpread = 60;
inline constexpr double kPalmFactor = 1.8;
}  // namespace calibration

// The threshold is the midpoint between the second-largest together spread and the
// second-smallest spread one (one stray touch per group is forgiven), or, when those overlap,
// the midpoint of the two means. Rounded halves away from zero, then clamped.
CalibrationOutcome finishCalibration(const std::vector<double>& narrow,
                                     const std::vector<double>& wide,
                                     const std::vector<double>& majors);

// A whole number in plain decimal, rounded halves away from zero ("21" for 20.5).
std::string wholeNumberText(double value);

// The spread section's heading value: the threshold as a whole number and its tail text.
std::string spreadThresholdText(double spreadMM);

// The readout line under the spread slider: the last calibration's summary while there is one,
// else the hint until a two-finger touch was seen, else that touch's spread and what it does.
ToneText spreadReadout(std::optional<double> liveSpreadMM, double spreadMM,
                       const std::optional<std::string>& calResult);

}  // namespace vt
