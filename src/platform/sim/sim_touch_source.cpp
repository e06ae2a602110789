/*
 * A hand-fed touch source whose frames reach the main queue only after a start has succeeded.
 */
#include "platform/sim/sim_touch_source.h"

namespace vt {

bool SimTouchSource::start() {
  stop();
  ++starts_;
  reason_ = unavailable_;
  if (!unavailable_.empty()) return false;
  session_ = std::make_shared<Session>();
  return true;
}

void SimTouchSource::stop() {
  // Marked inactive first, so holders of the old session see that it ended.
  if (session_) session_->active = false;
  session_.reset();
}

void SimTouchSource::deliver(TouchFrame touches, Size pad) {
  if (session_) post(queue_, session_, std::move(touches), pad);
}

}  // namespace vt
