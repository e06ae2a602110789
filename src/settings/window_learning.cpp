/*
 * Turns five move touches and five resize touches into the window-gesture settings, and builds the
 * section's texts. WindowLearning joins the exclusive procedures when it is built. start() clears
 * the samples and installs the engine's onWindowSample hook, which feeds sample(). Five move
 * samples switch the step to resize, and five resize samples run finish(). finish() ends the flow
 * first. It then either reports that both gestures slid the same way or writes all five settings
 * and keeps a summary read back from the config.
 */
#include "settings/window_learning.h"

#include <algorithm>
#include <limits>

#include "actions/config.h"
#include "gesture/gesture_engine.h"
#include "platform/format.h"
#include "settings/settings_texts.h"

namespace vt {

bool majority(const std::vector<bool>& values) {
  auto yes = std::count(values.begin(), values.end(), true);
  // Doubling the count avoids fractions: 3 of 5 gives 6 > 5, true; 2 of 4 gives 4 > 4, false.
  return static_cast<std::size_t>(yes) * 2 > values.size();
}

std::optional<LearnedWindowGesture> learnWindowGesture(const std::vector<WindowSample>& move,
                                                       const std::vector<WindowSample>& resize) {
  auto ups = [](const std::vector<WindowSample>& samples) {
    std::vector<bool> values;
    values.reserve(samples.size());
    for (const auto& sample : samples) values.push_back(sample.up);
    return values;
  };
  bool moveUp = majority(ups(move));
  // Move and resize are told apart only by vertical direction, so equal majorities give no gesture
  // and nothing is written.
  if (moveUp == majority(ups(resize))) return std::nullopt;

  // The remaining measures come from all touches together. This list is never empty here, because
  // two empty lists give equal majorities and return above.
  std::vector<WindowSample> all = move;
  all.insert(all.end(), resize.begin(), resize.end());
  std::vector<bool> rights;
  std::vector<double> drifts;
  double smallestSpread = std::numeric_limits<double>::infinity();
  double smallestDist = std::numeric_limits<double>::infinity();
  for (const auto& sample : all) {
    rights.push_back(sample.right);
    drifts.push_back(sample.drift);
    smallestSpread = std::min(smallestSpread, sample.spread);
    smallestDist = std::min(smallestDist, sample.dist);
  }
  // The second-largest drift: one touch where the held finger slipped is forgiven.
  std::sort(drifts.begin(), drifts.end());
  // E.g. drifts {0.3, 0.5, 0.6, 2.0} give 0.6.
  double drift = drifts.size() > 1 ? drifts[drifts.size() - 2] : drifts.front();

  LearnedWindowGesture learned;
  learned.moveUp = moveUp;
  learned.slideRight = majority(rights);
  // The tolerance is 1.5 times that drift, held between kMinFixMax and kMaxFixMax; e.g. 0.6 gives
  // 0.9, which is raised to kMinFixMax if that is larger.
  learned.fixMax = std::min(std::max(drift * learning::kDriftFactor, learning::kMinFixMax),
                            learning::kMaxFixMax);
  // The landing distance is the closest spread minus the 2 mm margin, not below 0 and capped at
  // the setting's maximum; e.g. 14 gives 12.
  double spreadMin = smallestSpread - learning::kSpreadMargin;
  learned.spreadMin = std::min(spreadMin > 0 ? spreadMin : 0, settingRanges::winSpreadMin.max);
  // The slide is 0.4 times the shortest travel, held between kMinSlide and kMaxSlide; e.g. 15 mm
  // gives 6.
  learned.slide = std::min(std::max(smallestDist * learning::kSlideFactor, learning::kMinSlide),
                           learning::kMaxSlide);
  return learned;
}

double slideMinFor(double slide, double fixMax) {
  // E.g. slide 3 with fixMax 2 gives 4; slide 6 stays 6 because it exceeds 4. A slide exactly
  // twice fixMax gives that same value.
  return slide > 2 * fixMax ? slide : 2 * fixMax;
}

std::string learningSummary(double spreadMin, double fixMax, double slideMin) {
  return formatted(texts::kLearningSummary, spreadMin, fixMax, slideMin);
}

std::string windowGestureDescription(bool slideRight, bool moveUp) {
  // Sliding right means the held finger is the left one, hence the inverted pick; resizing uses
  // the arrow opposite to moving.
  return std::string(slideRight ? texts::kHeldLeft : texts::kHeldRight) +
         std::string(texts::kWindowHeldTail) +
         std::string(moveUp ? texts::kArrowUp : texts::kArrowDown) +
         std::string(texts::kWindowMoveTail) +
         std::string(moveUp ? texts::kArrowDown : texts::kArrowUp) +
         std::string(texts::kWindowResizeTail);
}

}  // namespace vt

// --- the learning flow ---

namespace vt {

WindowLearning::WindowLearning(Config& config, GestureEngine& engine,
                               ExclusiveProcedures& procedures, std::function<void()> changed)
    : config_(config), engine_(engine), procedures_(procedures), changed_(std::move(changed)) {
  // Registering with the group lets another procedure's start end this flow through end().
  procedures_.join(*this);
}

WindowLearning::~WindowLearning() {
  // Nothing may call into a flow that is gone.
  engine_.onWindowSample = nullptr;
}

void WindowLearning::start() {
  // When the group refuses the start, nothing is reset, but changed still runs so the view
  // refreshes.
  if (!procedures_.starting(*this)) {
    changed_();
    return;
  }
  // Samples and the last result are cleared only here, so a cancelled run keeps them until the
  // next start.
  move_.clear();
  resize_.clear();
  result_.reset();
  step_ = Step::move;
  // The hook's arguments are packed into a WindowSample in its field order; end() and the
  // destructor clear the hook.
  engine_.onWindowSample = [this](double drift, double dist, bool up, bool right, double spread) {
    sample({drift, dist, up, right, spread});
  };
  changed_();
}

void WindowLearning::end() {
  if (step_ == Step::off) return;
  step_ = Step::off;
  engine_.onWindowSample = nullptr;
  changed_();
}

void WindowLearning::sample(const WindowSample& sample) {
  switch (step_) {
    case Step::move:
      move_.push_back(sample);
      // The fifth move sample switches to the resize step, whose counter starts at 0.
      if (move_.size() >= static_cast<std::size_t>(target)) step_ = Step::resize;
      changed_();
      break;
    case Step::resize:
      resize_.push_back(sample);
      // changed runs before finish so the last dot shows filled first.
      changed_();
      if (resize_.size() >= static_cast<std::size_t>(target)) finish();
      break;
    case Step::off:
      break;
  }
}

void WindowLearning::finish() {
  auto learned = learnWindowGesture(move_, resize_);
  // end() notifies before the result exists, so the result is followed by its own changed call.
  end();
  if (!learned) {
    result_ = std::string(texts::kLearningSameDirection);
    changed_();
    return;
  }
  config_.setWinMoveUp(learned->moveUp);
  config_.setWinSlideRight(learned->slideRight);
  config_.setWinFixMax(learned->fixMax);
  config_.setWinSpreadMin(learned->spreadMin);
  // winFixMax is read back from the config rather than taken from learned->fixMax, so the slide is
  // derived from the tolerance as stored.
  config_.setWinSlideMin(slideMinFor(learned->slide, config_.winFixMax()));
  // The summary shows the values as the config holds them after writing.
  result_ = learningSummary(config_.winSpreadMin(), config_.winFixMax(), config_.winSlideMin());
  changed_();
}

ProcedurePanel WindowLearning::panel() const {
  // Step off counts as move, so the panel stays well defined when it is not shown.
  bool moving = step_ != Step::resize;
  return ProcedurePanel{moving ? texts::kLearningMoveIcon : texts::kLearningResizeIcon, true,
                        moving ? texts::kLearningMove : texts::kLearningResize,
                        static_cast<int>(moving ? move_.size() : resize_.size()), target};
}

std::string WindowLearning::description() const {
  return windowGestureDescription(config_.winSlideRight(), config_.winMoveUp());
}

}  // namespace vt
