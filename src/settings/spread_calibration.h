#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actions/config_ranges.h"
#include "settings/procedures.h"
#include "settings/view_types.h"

namespace vt {

class Config;
class GestureEngine;
class LiveState;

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
inline constexpr double kMinSpread = settingRanges::spreadMM.min;
inline constexpr double kMaxSpread = settingRanges::spreadMM.max;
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

// The calibration flow and the spread section of the settings window: ten two-finger touches
// with the fingers together, ten with them spread, then the threshold and the palm size are
// written. While it runs it holds the engine's calibration hook. Main thread only.
class SpreadCalibration final : public Procedure {
 public:
  enum class Step { off, together, spread };
  static constexpr int target = calibration::kTarget;
  static constexpr SliderRange spreadRange{calibration::kMinSpread, calibration::kMaxSpread, 1};

  // `changed` is told after every change of what the flow shows.
  SpreadCalibration(Config& config, LiveState& liveState, GestureEngine& engine,
                    ExclusiveProcedures& procedures, std::function<void()> changed);
  ~SpreadCalibration();
  SpreadCalibration(const SpreadCalibration&) = delete;
  SpreadCalibration& operator=(const SpreadCalibration&) = delete;

  // Starts from the first step with no samples, ending whichever procedure runs.
  void start();
  // The panel's cancel button: the samples and the last summary stay until the next start.
  void cancel() { end(); }
  void end() override;
  // One two-finger touch-down; ignored while the calibration does not run.
  void sample(double spread, double major);

  Step step() const { return step_; }
  // The header's button starts a calibration only while none runs.
  bool canStart() const { return step_ == Step::off; }
  bool showsPanel() const { return step_ != Step::off; }
  ProcedurePanel panel() const;
  // The summary of the last finished calibration, until the next start.
  const std::optional<std::string>& result() const { return result_; }

  // The spread section: its slider, heading value and readout line.
  void setSpreadMM(double value);
  std::string threshold() const;
  ToneText readout() const;

 private:
  void finish();

  Config& config_;
  LiveState& liveState_;
  GestureEngine& engine_;
  ExclusiveProcedures& procedures_;
  std::function<void()> changed_;

  Step step_ = Step::off;
  std::vector<double> narrow_;
  std::vector<double> wide_;
  std::vector<double> majors_;
  std::optional<std::string> result_;
};

}  // namespace vt
