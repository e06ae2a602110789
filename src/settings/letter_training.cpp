#include "settings/settings_view.h"

namespace vt {

void SettingsView::startTraining(const std::string& letter) {
  if (letter.empty()) return;
  endCalibration();
  endWindowLearning();
  training_ = letter;
  trainedCount_ = 0;
  changed();
}

void SettingsView::stopTraining() {
  training_.reset();
  ++refresh_;
  changed();
}

}  // namespace vt
