#include "gesture/gesture_engine.h"
#include "recognition/template_store.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"

namespace vt {

void SettingsView::startTraining(const std::string& letter) {
  if (letter.empty()) return;
  endCalibration();
  endWindowLearning();
  training_ = letter;
  trainedCount_ = static_cast<int>(templates_.count(letter));
  engine_.trainingLetter = letter;
  engine_.onTrained = [this](const std::string& trainedLetter) { trained(trainedLetter); };
  changed();
}

void SettingsView::trained(const std::string& letter) {
  trainedCount_ = static_cast<int>(templates_.count(letter));
  ++refresh_;
  changed();
}

void SettingsView::clearTraining() {
  if (!training_) return;
  templates_.clear(*training_);
  trainedCount_ = 0;
  ++refresh_;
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

std::string SettingsView::trainingTitle(const std::string& letter) const {
  std::size_t count = templates_.count(letter);
  return count < 1 ? std::string(texts::kTrainButton) : std::to_string(count);
}

std::optional<StrokePreview> SettingsView::strokePreview(const CharAction& action) const {
  if (hoverId_ != action.id) return std::nullopt;
  auto shape = templates_.previewStroke(action.letter);
  if (!shape) return std::nullopt;
  return StrokePreview{action.letter, shape->points, shape->learned};
}

bool SettingsView::hasAnyStroke(const std::string& letter) const {
  return templates_.previewStroke(letter).has_value();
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
