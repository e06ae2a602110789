/*
 * Runs letter training by lending the gesture engine a training letter and a stroke hook, and
 * counts the letter's stored templates for the panel and the row buttons. It also tracks which
 * row's letter the pointer rests on, for the stroke preview. `start` asks the shared procedures
 * first, so starting ends any other procedure. `end` and the destructor give the hook back. Every
 * visible change is reported through `changed_`.
 */
#include "settings/letter_training.h"

#include "gesture/gesture_engine.h"
#include "recognition/template_store.h"
#include "settings/settings_texts.h"

namespace vt {

LetterTraining::LetterTraining(TemplateStore& templates, GestureEngine& engine,
                               ExclusiveProcedures& procedures, std::function<void()> changed)
    : templates_(templates),
      engine_(engine),
      procedures_(procedures),
      changed_(std::move(changed)) {
  // Joining lets another procedure's start end this training.
  procedures_.join(*this);
}

LetterTraining::~LetterTraining() {
  // Nothing may call into a flow that is gone.
  engine_.trainingLetter.reset();
  engine_.onTrained = nullptr;
}

void LetterTraining::start(const std::string& letter) {
  if (letter.empty()) return;
  // A refused start still tells the window, so it can show `procedures_.refusal`; no hook is
  // taken.
  if (!procedures_.starting(*this)) {
    changed_();
    return;
  }
  letter_ = letter;
  // The count comes from the store, so strokes trained earlier show at once: two stored strokes
  // make the panel say 2.
  trainedCount_ = static_cast<int>(templates_.count(letter));
  engine_.trainingLetter = letter;
  // The hook captures `this`, which is why `end` and the destructor clear it.
  engine_.onTrained = [this](const std::string& trainedLetter) { trained(trainedLetter); };
  changed_();
}

void LetterTraining::trained(const std::string& letter) {
  trainedCount_ = static_cast<int>(templates_.count(letter));
  changed_();
}

void LetterTraining::clear() {
  if (!letter_) return;
  templates_.clear(*letter_);
  trainedCount_ = 0;
  changed_();
}

void LetterTraining::end() {
  if (!letter_) return;
  letter_.reset();
  engine_.trainingLetter.reset();
  engine_.onTrained = nullptr;
  changed_();
}

std::optional<TrainingPanel> LetterTraining::panel() const {
  if (!letter_) return std::nullopt;
  return TrainingPanel{
      *letter_, std::string(texts::kTrainingLead) + *letter_ + std::string(texts::kTrainingTail),
      std::string(texts::kTrainingCountLead) + std::to_string(trainedCount_) +
          std::string(texts::kTrainingCountTail)};
}

std::string LetterTraining::title(const std::string& letter) const {
  std::size_t count = templates_.count(letter);
  // No strokes give the train label; three give "3".
  return count < 1 ? std::string(texts::kTrainButton) : std::to_string(count);
}

bool LetterTraining::hasAnyStroke(const std::string& letter) const {
  return templates_.previewStroke(letter).has_value();
}

void LetterTraining::hoverLetter(const Uuid& id) {
  hoverId_ = id;
  changed_();
}

void LetterTraining::leaveLetter(const Uuid& id) {
  // Entering the next row's field may come before leaving this one.
  if (hoverId_ != id) return;
  hoverId_.reset();
  changed_();
}

void LetterTraining::dismissPreview() {
  if (hoverId_) leaveLetter(*hoverId_);
}

std::optional<StrokePreview> LetterTraining::preview(const CharAction& action) const {
  if (hoverId_ != action.id) return std::nullopt;
  auto shape = templates_.previewStroke(action.letter);
  if (!shape) return std::nullopt;
  return StrokePreview{action.letter, shape->points, shape->learned};
}

}  // namespace vt
