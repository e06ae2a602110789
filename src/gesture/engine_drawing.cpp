// Drawing frames and the end of a drawing.
//
// Once a touch is a drawing, every frame with the same two fingers adds their midpoint to the
// stroke and redraws the overlay. A pinch or a third finger cancels the drawing; the fingers
// lifting or changing finish it: the stroke then trains the letter the settings window asked
// for, or is recognised and the action bound to its letter runs.

#include "actions/action_runner.h"
#include "actions/config.h"
#include "gesture/gesture_engine.h"
#include "overlay/overlay.h"
#include "platform/format.h"
#include "recognition/recognizer.h"
#include "recognition/template_store.h"

namespace vt {

void GestureEngine::handleDrawing(const Touching& touching) {
  const std::size_t n = touching.size();
  if (sameFingers(touching, startPos_)) {
    if (auto reason = pinchReason(touching)) {
      log("글자 취소(" + *reason + ")");
      overlay_.finish(std::nullopt);
      enter(Mode::ignore, "pinch");
      return;
    }
    const Point p0 = mm(touching[0]);
    const Point p1 = mm(touching[1]);
    path_.push_back(midpoint(p0, p1));
    overlay_.show(path_, {p0, p1});
    return;
  }
  if (n >= 3) {
    // A third finger means the hand is doing something else: no letter, and nothing to say.
    overlay_.finish(std::nullopt);
    enter(Mode::ignore, "third finger");
    return;
  }
  // A finger lifted or another took its place: the stroke so far is the letter. Leaving the
  // drawing releases the blocker before the letter's action runs.
  enter(n == 0 ? Mode::idle : Mode::ignore, n == 0 ? liftedWhy_ : "finger changed");
  finishDrawing();
}

void GestureEngine::finishDrawing() {
  if (!(Recognizer::pathLength(path_) > kMinStrokeMM)) {
    overlay_.finish(std::nullopt);  // a touch that barely moved is no letter
    return;
  }

  if (trainingLetter) {
    const std::string letter = *trainingLetter;
    templates_.add(path_, letter);
    overlay_.finish(letter);
    if (onTrained) {
      auto hook = onTrained;  // the hook may clear itself
      hook(letter);
    }
    return;
  }

  const auto result = recognizeStroke(path_);
  if (result && result->score >= config_.threshold()) {
    if (auto binding = config_.actionFor(result->name)) {
      // The overlay is gone and the line written before the action, which may take a while
      // (an application launching) or move the focus.
      overlay_.finish(result->name);
      log(formatted("인식 %s (%.2f)", result->name.c_str(), result->score));
      runner_.run(*binding);
      return;
    }
  }
  overlay_.finish("?");
  log("인식 실패");
}

std::optional<Recognizer::Result> GestureEngine::recognizeStroke(const Stroke& stroke) const {
  return Recognizer::recognize(stroke, templates_.candidates(config_.activeLetters()));
}

}  // namespace vt
