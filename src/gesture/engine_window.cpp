// Window samples: while the settings window learns the user's window gesture, a two-finger touch
// is measured instead of acted on, and its held finger's drift and its slide are reported.

#include "gesture/gesture_engine.h"

namespace vt {

void GestureEngine::startWindowSample(const Touching& touching, double spread) {
  sampler_.start(touching, pad_, spread);
  enter(Mode::windowSample, "sampling");
}

void GestureEngine::handleWindowSample(const Touching& touching) {
  if (sampler_.follow(touching, pad_)) return;
  if (auto sample = sampler_.finish(); sample && onWindowSample) {
    auto hook = onWindowSample;  // the hook may clear itself
    hook(sample->drift, sample->dist, sample->up, sample->right, sample->spread);
  }
  // The remaining fingers stay swallowed until they lift.
  enter(touching.empty() ? Mode::idle : Mode::ignore, "sample taken");
}

}  // namespace vt
