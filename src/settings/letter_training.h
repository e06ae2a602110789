#pragma once

#include <functional>
#include <optional>
#include <string>

#include "actions/char_action.h"
#include "settings/procedures.h"
#include "settings/stroke_preview.h"

namespace vt {

class GestureEngine;
class TemplateStore;

// The training panel's texts while a letter is being trained.
struct TrainingPanel {
  std::string letter;       // drawn large
  std::string instruction;  // how to draw the letter
  std::string progress;     // how many strokes the letter has so far
  friend bool operator==(const TrainingPanel&, const TrainingPanel&) = default;
};

// Letter training and the letter preview of the settings window. While a letter is trained the
// engine stores every stroke for it instead of acting on it; the flow holds the engine's
// training letter and hook until it stops. Main thread only.
class LetterTraining final : public Procedure {
 public:
  // `changed` is told after every change of what the flow shows, stored strokes included.
  LetterTraining(TemplateStore& templates, GestureEngine& engine, ExclusiveProcedures& procedures,
                 std::function<void()> changed);
  ~LetterTraining();
  LetterTraining(const LetterTraining&) = delete;
  LetterTraining& operator=(const LetterTraining&) = delete;

  // Trains `letter` (another letter switches), ending whichever procedure runs; an empty letter
  // is ignored.
  void start(const std::string& letter);
  // The panel's done button.
  void stop() { end(); }
  void end() override;
  // The panel's clear button: forgets the letter's trained strokes; training goes on.
  void clear();

  // The letter being trained.
  const std::optional<std::string>& letter() const { return letter_; }
  // Shown only while a letter is being trained.
  std::optional<TrainingPanel> panel() const;
  // A row's training button: texts::kTrainButton while the letter has no trained stroke, else
  // their number.
  std::string title(const std::string& letter) const;
  // A trained stroke or a built-in shape exists for the letter.
  bool hasAnyStroke(const std::string& letter) const;

  // The pointer entered a row's letter field.
  void hoverLetter(const Uuid& id);
  // The pointer left the field, or the system dismissed its preview popover.
  void leaveLetter(const Uuid& id);
  // The window lost the keyboard: whatever preview is open closes.
  void dismissPreview();
  // The preview popover's content: only while the pointer rests on this row's letter and the
  // letter has a shape to show.
  std::optional<StrokePreview> preview(const CharAction& action) const;

 private:
  // The engine stored a training stroke for `letter`.
  void trained(const std::string& letter);

  TemplateStore& templates_;
  GestureEngine& engine_;
  ExclusiveProcedures& procedures_;
  std::function<void()> changed_;

  std::optional<std::string> letter_;
  int trainedCount_ = 0;
  std::optional<Uuid> hoverId_;
};

}  // namespace vt
