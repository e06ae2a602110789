/*
 * Turns the touch spreads gathered by a calibration into a stored spread threshold and palm size,
 * and builds the spread section's heading and readout texts. SpreadCalibration joins the exclusive
 * procedures when it is built. start() clears the samples and installs the engine's onCalibrate
 * hook, which feeds sample(). Ten together samples switch the step to spread, and ten spread
 * samples run finish(). finish() hands the three lists to finishCalibration, writes the config,
 * keeps the summary, and then end() drops the hook. The changed callback runs after each visible
 * change.
 */
#include "settings/spread_calibration.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "actions/config.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "platform/format.h"
#include "settings/settings_texts.h"

namespace vt {
namespace {

// An empty list gives 0 instead of dividing by zero, so a group with no samples still yields a
// number for the threshold and the summary.
double mean(const std::vector<double>& values) {
  if (values.empty()) return 0;
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The second value from the top or the bottom of the list in ascending order (one stray touch
// per group is passed over); the only value of a one-element list, 0 for an empty one.
double secondFrom(std::vector<double> values, bool top) {
  // Sorts a copy and reads index 1 from the chosen end when there are two or more values; e.g. {3,
  // 9, 4, 8} sorts to {3, 4, 8, 9}, so top gives 8 and bottom gives 4.
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t index = values.size() > 1 ? 1 : 0;
  return top ? values[values.size() - 1 - index] : values[index];
}

}  // namespace

// std::round first makes the value whole, with halves going away from zero, so the %.0f format has
// nothing left to round.
std::string wholeNumberText(double value) {
  return formatted("%.0f", std::round(value));
}

CalibrationOutcome finishCalibration(const std::vector<double>& narrow,
                                     const std::vector<double>& wide,
                                     const std::vector<double>& majors) {
  CalibrationOutcome outcome;
  // E.g. narrow {20, 21, 22, 35} gives 22 (the stray 35 is passed over) and wide {30, 40, 41, 42}
  // gives 40; since 22 < 40 the threshold is 31.
  double highNarrow = secondFrom(narrow, true);
  double lowWide = secondFrom(wide, false);
  double narrowMean = mean(narrow);
  double wideMean = mean(wide);
  double threshold;
  if (highNarrow < lowWide) {
    threshold = (highNarrow + lowWide) / 2;
  } else {
    // When the groups overlap, e.g. highNarrow 30 and lowWide 28, the two means decide instead,
    // and the summary gains the overlap note.
    threshold = (narrowMean + wideMean) / 2;
    outcome.overlapped = true;
  }
  // max(min, NaN) is min, so even a threshold that is not a number ends up inside the range.
  outcome.spreadMM =
      std::min(calibration::kMaxSpread, std::max(calibration::kMinSpread, std::round(threshold)));

  // The palm size is the largest contact size over all samples of both steps times kPalmFactor,
  // capped at the palm setting's maximum; e.g. 10 gives 18 when below the cap. A largest value of
  // 0 or less leaves palmMajor empty, so the setting is not written.
  if (!majors.empty()) {
    double largest = *std::max_element(majors.begin(), majors.end());
    if (largest > 0)
      outcome.palmMajor =
          std::min(largest * calibration::kPalmFactor, settingRanges::palmMajor.max);
  }

  // The means are shown unclamped, but the threshold shown is the rounded and clamped value that
  // is stored.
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
  // A finished calibration's summary takes the line until the next start resets it, even while
  // live touches arrive.
  if (calResult) return {*calResult, Tone::accent};
  if (!liveSpreadMM) return {std::string(texts::kReadoutHint), Tone::secondary};
  // A spread equal to the threshold counts as drawing; e.g. live 25 with threshold 25 shows the
  // letter text in the accent tone.
  bool draws = *liveSpreadMM >= spreadMM;
  return {std::string(texts::kReadoutLead) + wholeNumberText(*liveSpreadMM) +
              std::string(texts::kReadoutArrow) +
              std::string(draws ? texts::kLetter : texts::kReadoutScroll),
          draws ? Tone::accent : Tone::secondary};
}

}  // namespace vt

// --- the calibration flow ---

namespace vt {

SpreadCalibration::SpreadCalibration(Config& config, LiveState& liveState, GestureEngine& engine,
                                     ExclusiveProcedures& procedures, std::function<void()> changed)
    : config_(config),
      liveState_(liveState),
      engine_(engine),
      procedures_(procedures),
      changed_(std::move(changed)) {
  // Registering with the group lets another procedure's start end this flow through end().
  procedures_.join(*this);
}

SpreadCalibration::~SpreadCalibration() {
  // Nothing may call into a flow that is gone.
  engine_.onCalibrate = nullptr;
}

void SpreadCalibration::start() {
  // When the group refuses the start, nothing is reset, but changed still runs so the view
  // refreshes.
  if (!procedures_.starting(*this)) {
    changed_();
    return;
  }
  // Samples and the last summary are cleared only here, so a cancelled run keeps them until the
  // next start.
  narrow_.clear();
  wide_.clear();
  majors_.clear();
  result_.reset();
  step_ = Step::together;
  // The hook captures this; end() and the destructor clear it, so the engine stops calling into an
  // idle or destroyed flow.
  engine_.onCalibrate = [this](double spread, double major) { sample(spread, major); };
  changed_();
}

void SpreadCalibration::end() {
  // Already off: no second changed notice and no step change.
  if (step_ == Step::off) return;
  step_ = Step::off;
  engine_.onCalibrate = nullptr;
  changed_();
}

void SpreadCalibration::sample(double spread, double major) {
  switch (step_) {
    case Step::together:
      narrow_.push_back(spread);
      majors_.push_back(major);
      // The tenth together sample switches to the spread step, whose panel counter then starts at
      // 0.
      if (narrow_.size() >= static_cast<std::size_t>(target)) step_ = Step::spread;
      changed_();
      break;
    case Step::spread:
      wide_.push_back(spread);
      majors_.push_back(major);
      // changed runs before finish so the view sees the last dot filled; finish then ends the
      // flow, which notifies again.
      changed_();
      if (wide_.size() >= static_cast<std::size_t>(target)) finish();
      break;
    case Step::off:
      break;
  }
}

void SpreadCalibration::finish() {
  auto outcome = finishCalibration(narrow_, wide_, majors_);
  config_.setSpreadMM(outcome.spreadMM);
  if (outcome.palmMajor) config_.setPalmMajor(*outcome.palmMajor);
  // The summary is set before end(), so the changed notice that end() sends already carries it.
  result_ = outcome.summary;
  end();
}

ProcedurePanel SpreadCalibration::panel() const {
  // Step off counts as together, so the panel stays well defined when it is not shown.
  bool together = step_ != Step::spread;
  return ProcedurePanel{
      together ? texts::kCalibrationBadgeTogether : texts::kCalibrationBadgeSpread, false,
      together ? texts::kCalibrationTogether : texts::kCalibrationSpread,
      static_cast<int>(together ? narrow_.size() : wide_.size()), target};
}

void SpreadCalibration::setSpreadMM(double value) {
  // Clamped to a whole millimetre between kMinSpread and kMaxSpread; a value that is not a number
  // gives the minimum.
  config_.setSpreadMM(spreadRange.clamp(value));
}

std::string SpreadCalibration::threshold() const {
  return spreadThresholdText(config_.spreadMM());
}

ToneText SpreadCalibration::readout() const {
  return spreadReadout(liveState_.spreadMM(), config_.spreadMM(), result_);
}

}  // namespace vt
