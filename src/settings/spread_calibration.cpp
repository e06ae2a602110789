#include "settings/spread_calibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "actions/config.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "platform/format.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"

namespace vt {
namespace {

double mean(const std::vector<double>& values) {
  if (values.empty()) return 0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The second value from the top or the bottom of the list in ascending order (one stray touch
// per group is passed over); the only value of a one-element list, 0 for an empty one.
double secondFrom(std::vector<double> values, bool top) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t index = values.size() > 1 ? 1 : 0;
  return top ? values[values.size() - 1 - index] : values[index];
}

}  // namespace

std::string wholeNumberText(double value) {
  return formatted("%.0f", std::round(value));
}

CalibrationOutcome finishCalibration(const std::vector<double>& narrow,
                                     const std::vector<double>& wide,
                                     const std::vector<double>& majors) {
  CalibrationOutcome outcome;
  double highNarrow = secondFrom(narrow, true);
  double lowWide = secondFrom(wide, false);
  double narrowMean = mean(narrow);
  double wideMean = mean(wide);
  double threshold;
  if (highNarrow < lowWide) {
    threshold = (highNarrow + lowWide) / 2;
  } else {
    threshold = (narrowMean + wideMean) / 2;
    outcome.overlapped = true;
  }
  // max(min, NaN) is min, so even a threshold that is not a number ends up inside the range.
  outcome.spreadMM =
      std::min(calibration::kMaxSpread, std::max(calibration::kMinSpread, std::round(threshold)));

  if (!majors.empty()) {
    double largest = *std::max_element(majors.begin(), majors.end());
    if (largest > 0) outcome.palmMajor = largest * calibration::kPalmFactor;
  }

  outcome.summary = std::string(texts::kCalResultNarrow) + wholeNumberText(narrowMean) +
                    std::string(texts::kCalResultWide) + wholeNumberText(wideMean) +
                    std::string(texts::kCalResultThreshold) + wholeNumberText(outcome.spreadMM) +
                    std::string(texts::kMillimetres);
  if (outcome.overlapped) outcome.summary += texts::kCalResultOverlap;
  return outcome;
}

std::string spreadThresholdText(double spreadMM) {
  return wholeNumberText(spreadMM) + std::string(texts::kSpreadThresholdTail);
}

ToneText spreadReadout(std::optional<double> liveSpreadMM, double spreadMM,
                       const std::optional<std::string>& calResult) {
  if (calResult) return {*calResult, Tone::accent};
  if (!liveSpreadMM) return {std::string(texts::kReadoutHint), Tone::secondary};
  bool draws = *liveSpreadMM >= spreadMM;
  return {std::string(texts::kReadoutLead) + wholeNumberText(*liveSpreadMM) +
              std::string(texts::kReadoutArrow) +
              std::string(draws ? texts::kLetter : texts::kReadoutScroll),
          draws ? Tone::accent : Tone::secondary};
}

}  // namespace vt

// --- the calibration flow of the settings view ---

namespace vt {

void SettingsView::startCalibration() {
  stopTraining();
  endWindowLearning();
  calNarrow_.clear();
  calWide_.clear();
  calMajor_.clear();
  calResult_.reset();
  calStep_ = 1;
  engine_.onCalibrate = [this](double spread, double major) { calibrationSample(spread, major); };
  changed();
}

void SettingsView::cancelCalibration() {
  endCalibration();
}

void SettingsView::endCalibration() {
  calStep_ = 0;
  engine_.onCalibrate = nullptr;
  changed();
}

void SettingsView::calibrationSample(double spread, double major) {
  if (calStep_ == 1) {
    calNarrow_.push_back(spread);
    calMajor_.push_back(major);
    if (calNarrow_.size() >= static_cast<std::size_t>(calTarget)) calStep_ = 2;
    changed();
  } else if (calStep_ == 2) {
    calWide_.push_back(spread);
    calMajor_.push_back(major);
    changed();
    if (calWide_.size() >= static_cast<std::size_t>(calTarget)) finishCalibration();
  }
}

void SettingsView::finishCalibration() {
  auto outcome = vt::finishCalibration(calNarrow_, calWide_, calMajor_);
  config_.setSpreadMM(outcome.spreadMM);
  if (outcome.palmMajor) config_.setPalmMajor(*outcome.palmMajor);
  calResult_ = outcome.summary;
  endCalibration();
}

ProcedurePanel SettingsView::calibrationPanel() const {
  bool together = calStep_ <= 1;
  return ProcedurePanel{
      together ? texts::kCalibrationBadgeTogether : texts::kCalibrationBadgeSpread, false,
      together ? texts::kCalibrationTogether : texts::kCalibrationSpread,
      static_cast<int>(together ? calNarrow_.size() : calWide_.size()), calTarget};
}

void SettingsView::setSpreadMM(double value) {
  config_.setSpreadMM(spreadRange.clamp(value));
}

std::string SettingsView::spreadThreshold() const {
  return spreadThresholdText(config_.spreadMM());
}

ToneText SettingsView::readout() const {
  return spreadReadout(liveState_.spreadMM(), config_.spreadMM(), calResult_);
}

}  // namespace vt
