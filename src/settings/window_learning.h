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

// One measured hold-and-slide touch, as the gesture engine reports it while learning.
struct WindowSample {
  double drift = 0;    // mm the held finger strayed from where it landed, at most
  double dist = 0;     // mm the sliding finger travelled, landing point to last position
  bool up = false;     // the sliding finger ended higher than it landed
  bool right = false;  // the sliding finger ended to the right of the held one
  double spread = 0;   // mm between the fingers when they landed
  friend bool operator==(const WindowSample&, const WindowSample&) = default;
};

namespace learning {
inline constexpr int kTarget = 5;  // samples per step
inline constexpr double kDriftFactor = 1.5;
inline constexpr double kMinFixMax = settingRanges::winFixMax.min;
inline constexpr double kMaxFixMax = settingRanges::winFixMax.max;
inline constexpr double kSpreadMargin = 2.0;
inline constexpr double kSlideFactor = 0.4;
inline constexpr double kMinSlide = settingRanges::winSlideMin.min;
inline constexpr double kMaxSlide = settingRanges::winSlideMin.max;
}  // namespace learning

// More than half of the values are true; a tie or an empty list is false.
bool majority(const std::vector<bool>& values);

// The window-gesture settings derived from the move and the resize samples.
struct LearnedWindowGesture {
  bool moveUp = false;
  bool slideRight = false;
  double fixMax = 0;     // 1.0 ... 2.0
  double spreadMin = 0;  // never below 0
  // The slide distance before it is held to at least twice the stored tolerance.
  double slide = 0;  // 3.0 ... 8.0
};

// None when the move and resize gestures slide the same way (by majority).
std::optional<LearnedWindowGesture> learnWindowGesture(const std::vector<WindowSample>& move,
                                                       const std::vector<WindowSample>& resize);

// The slide the gesture needs: `slide`, but more than twice the held finger's tolerance.
double slideMinFor(double slide, double fixMax);

// The success line, with the landing distance, tolerance and slide as stored.
std::string learningSummary(double spreadMin, double fixMax, double slideMin);

// The window-gesture section's description: which finger is held and which way moves.
std::string windowGestureDescription(bool slideRight, bool moveUp);

// The learning flow and the window-gesture section of the settings window: five touches for
// moving, five for resizing, then the five window-gesture settings are written together (or
// none, when both slid the same way). While it runs it holds the engine's window-sample hook.
// Main thread only.
class WindowLearning final : public Procedure {
 public:
  enum class Step { off, move, resize };
  static constexpr int target = learning::kTarget;

  // `changed` is told after every change of what the flow shows.
  WindowLearning(Config& config, GestureEngine& engine, ExclusiveProcedures& procedures,
                 std::function<void()> changed);
  ~WindowLearning();
  WindowLearning(const WindowLearning&) = delete;
  WindowLearning& operator=(const WindowLearning&) = delete;

  // Starts from the move step with no samples, ending whichever procedure runs.
  void start();
  // The panel's cancel button: the samples and the last result stay until the next start.
  void cancel() { end(); }
  void end() override;
  // One measured hold-and-slide touch; ignored while learning does not run.
  void sample(const WindowSample& sample);

  Step step() const { return step_; }
  // The header's button starts learning only while none runs.
  bool canStart() const { return step_ == Step::off; }
  bool showsPanel() const { return step_ != Step::off; }
  ProcedurePanel panel() const;
  // The summary or the error line of the last finished learning, until the next start.
  const std::optional<std::string>& result() const { return result_; }
  // The section's description of the gesture as the settings hold it now.
  std::string description() const;

 private:
  void finish();

  Config& config_;
  GestureEngine& engine_;
  ExclusiveProcedures& procedures_;
  std::function<void()> changed_;

  Step step_ = Step::off;
  std::vector<WindowSample> move_;
  std::vector<WindowSample> resize_;
  std::optional<std::string> result_;
};

}  // namespace vt
