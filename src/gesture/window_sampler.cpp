/*
 * Measures one hold-and-slide touch without acting on it. `start` records where each finger
 * landed, `follow` is called each frame to update the last positions and each finger's largest
 * distance from its landing point, and `finish` turns those maps into a sample. The slider and the
 * held finger are not known beforehand; `finish` decides them by how far each finger ended from
 * where it landed.
 */
#include "gesture/window_sampler.h"

#include <algorithm>
#include <iterator>

#include "gesture/debug_log.h"
#include "platform/format.h"

namespace vt {

void WindowSampler::start(const Touching& touching, Size pad, double spread) {
  start_.clear();
  last_.clear();
  max_.clear();
  for (const TouchPoint& t : touching) {
    start_[t.id] = last_[t.id] = millimetres(t, pad);
    max_[t.id] = 0;
  }
  spread_ = spread;
}

bool WindowSampler::follow(const Touching& touching, Size pad) {
  // A lift, a replacement or an extra finger ends the sample here, before any position is
  // overwritten.
  if (!sameFingers(touching, start_)) return false;
  for (const TouchPoint& t : touching) {
    const Point p = millimetres(t, pad);
    last_[t.id] = p;
    auto start = start_.find(t.id);
    if (start != start_.end()) {
      double& most = max_[t.id];
      most = std::max(most, distance(start->second, p));
    }
  }
  return true;
}

std::optional<WindowSampler::Sample> WindowSampler::finish() {
  // Only a two-finger touch can be split into a held finger and a slider.
  if (start_.size() != 2) return std::nullopt;
  auto moved = [this](std::int32_t id) {
    auto start = start_.find(id);
    auto last = last_.find(id);
    if (start == start_.end() || last == last_.end()) return 0.0;
    return distance(start->second, last->second);
  };
  const std::int32_t k0 = start_.begin()->first;
  const std::int32_t k1 = std::next(start_.begin())->first;
  // On a tie the second finger is taken as the held one.
  const bool secondHeld = moved(k1) <= moved(k0);
  const std::int32_t held = secondHeld ? k1 : k0;
  const std::int32_t slider = secondHeld ? k0 : k1;

  auto sliderStart = start_.find(slider);
  auto sliderLast = last_.find(slider);
  auto heldLast = last_.find(held);
  if (sliderStart == start_.end() || sliderLast == last_.end() || heldLast == last_.end()) {
    return std::nullopt;
  }
  const double dist = distance(sliderStart->second, sliderLast->second);
  // The negated comparison also rejects a NaN distance.
  if (!(dist > kMinSlideMM)) return std::nullopt;  // no clear slide: nothing to learn from

  Sample sample;
  sample.dist = dist;
  // Trackpad y grows away from the user, so a larger end y means an upward slide.
  sample.up = sliderLast->second.y > sliderStart->second.y;
  sample.right = sliderLast->second.x > heldLast->second.x;
  auto heldMax = max_.find(held);
  sample.drift = heldMax != max_.end() ? heldMax->second : 0;
  sample.spread = spread_;
  log_.write(formatted("창 학습: 간격 %.0fmm · 고정 흔들림 %.1fmm · 밀기 %.1fmm · %s · %s 손가락",
                       spread_, sample.drift, dist, sample.up ? "위" : "아래",
                       sample.right ? "오른쪽" : "왼쪽"));
  return sample;
}

}  // namespace vt
