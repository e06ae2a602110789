// Window mode and window-gesture samples.
//
// Placeholder until window mode is built: entering and leaving keep the engine's and the
// blocker's flags right and frames in window mode change nothing; a sampled touch is watched
// until it ends but not measured or reported. The pointer poll, taps, the second gesture and
// the sample report come with window mode, which replaces this file.

#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "platform/clock.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

void GestureEngine::startWindowMode(const std::set<std::int32_t>& carry, bool resize) {
  windowActive_ = true;
  windowResize_ = resize;
  carryIds_ = carry;
  downs_.clear();
  mode_ = Mode::ignore;
  blocker_.setWindowMode(true);
  windowStart_ = clock_.now();
}

void GestureEngine::endWindowMode() {
  if (!windowActive_) return;
  windowActive_ = false;
  cursorTimer_.cancel();
  cursorTimer_ = Timer();
  mover_.end();
  blocker_.setWindowMode(false);
  cursor_.hide();
}

void GestureEngine::handleWindow(const Touching&) {}

void GestureEngine::startWindowSample(const Touching& touching, double spread) {
  sampleStart_.clear();
  sampleLast_.clear();
  sampleMax_.clear();
  for (const TouchPoint& t : touching) {
    sampleStart_[t.id] = sampleLast_[t.id] = mm(t);
    sampleMax_[t.id] = 0;
  }
  sampleSpread_ = spread;
  blocker_.setBlocking(true);
  mode_ = Mode::windowSample;
}

void GestureEngine::handleWindowSample(const Touching& touching) {
  if (sameFingers(touching, sampleStart_)) return;
  finishWindowSample();
  mode_ = Mode::ignore;
  if (touching.empty()) {
    blocker_.endBlocking();
    mode_ = Mode::idle;
  }
}

void GestureEngine::finishWindowSample() {}

}  // namespace vt
