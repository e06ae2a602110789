#include "settings/settings_view.h"

#include "gesture/gesture_engine.h"
#include "settings/settings_texts.h"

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

std::optional<TrainingPanel> SettingsView::trainingPanel() const {
  if (!training_) return std::nullopt;
  return TrainingPanel{
      *training_,
      std::string(texts::kTrainingLead) + *training_ + std::string(texts::kTrainingTail),
      std::string(texts::kTrainingCountLead) + std::to_string(trainedCount_) +
          std::string(texts::kTrainingCountTail)};
}

void SettingsView::hoverLetter(const Uuid& id) {
  hoverId_ = id;
  changed();
}

void SettingsView::leaveLetter(const Uuid& id) {
  // Entering the next row's field may come before leaving this one.
  if (hoverId_ != id) return;
  hoverId_.reset();
  changed();
}

}  // namespace vt
