#include "settings/settings_view.h"

#include "gesture/gesture_engine.h"

namespace vt {

void SettingsView::startTraining(const std::string& letter) {
  if (letter.empty()) return;
  endCalibration();
  endWindowLearning();
  training_ = letter;
  trainedCount_ = 0;
  engine_.trainingLetter = letter;
  changed();
}

void SettingsView::stopTraining() {
  training_.reset();
  engine_.trainingLetter.reset();
  engine_.onTrained = nullptr;
  ++refresh_;
  changed();
}

}  // namespace vt
