// Drawing frames and the end of a drawing.
//
// Placeholder until stroke completion is built: the stroke grows while the same two fingers stay
// down and the drawing ends quietly when they change or lift. Cancelling on a pinch or a third
// finger, training and recognition come with stroke completion, which replaces this file.

#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "overlay/overlay.h"

namespace vt {

void GestureEngine::handleDrawing(const Touching& touching) {
  if (sameFingers(touching, startPos_)) {
    const Point p0 = mm(touching[0]);
    const Point p1 = mm(touching[1]);
    path_.push_back(midpoint(p0, p1));
    overlay_.show(path_, {p0, p1});
    return;
  }
  finishDrawing();
  mode_ = touching.empty() ? Mode::idle : Mode::ignore;
}

void GestureEngine::finishDrawing() {
  blocker_.endBlocking();
  overlay_.finish(std::nullopt);
}

}  // namespace vt
