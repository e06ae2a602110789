// Window mode and window-gesture samples.
//
// Window mode: after the hold-and-slide gesture grabbed the window under the pointer, the window
// follows the pointer (moved or resized) until a quick one-finger tap, a click, Escape or the
// same gesture again. The trackpad fingers are free in the meantime: the pointer is polled 60
// times a second, and frames only look for taps and for a second gesture.
//
// Window samples: while the settings window learns the user's window gesture, a two-finger touch
// is measured instead of acted on, and its held finger's drift and its slide are reported.

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/config.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "platform/screens.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

void GestureEngine::startWindowMode(const std::set<std::int32_t>& carry, bool resize) {
  windowActive_ = true;
  windowResize_ = resize;
  carryIds_ = carry;
  downs_.clear();
  mode_ = Mode::ignore;
  lastMouse_ = screens_.pointerLocation();
  cursor_.show(resize);
  cursorTimer_.cancel();
  // The engine outlives the timer: its destructor and `endWindowMode` cancel it.
  cursorTimer_ = mainQueue_.repeat(kPollInterval, [this] { followMouse(); });
  blocker_.setWindowMode(true);
  windowStart_ = clock_.now();
  std::string message = resize ? "창 모드 켬: 크기" : "창 모드 켬: 이동";
  if (!blocker_.isRunning()) message += " (클릭 감지 꺼짐)";
  log(message);
}

void GestureEngine::endWindowMode() {
  if (!windowActive_) return;
  windowActive_ = false;
  cursorTimer_.cancel();
  cursorTimer_ = Timer();
  mover_.end();
  blocker_.setWindowMode(false);
  cursor_.hide();
  log("창 모드 끔");
  // Frames only come while fingers touch and once when the last one lifts. With none down there
  // is nothing left to ignore, and waiting for an empty frame would swallow the next touch.
  if (mode_ == Mode::ignore && !fingersDown_) {
    blocker_.endBlocking();
    mode_ = Mode::idle;
  }
}

void GestureEngine::followMouse() {
  if (!windowActive_) return;
  // The button may still be down from whatever came just before the gesture.
  if ((screens_.pressedMouseButtons() & 1u) != 0 && clock_.now() - windowStart_ > kClickGrace) {
    log("클릭 → 창 모드 끝");
    endWindowMode();
    return;
  }
  const Point p = screens_.pointerLocation();
  cursor_.update();
  const double dx = p.x - lastMouse_.x;
  const double dy = p.y - lastMouse_.y;
  lastMouse_ = p;
  if (dx == 0 && dy == 0) {
    mover_.flush();  // the pointer came to rest: the window settles on it now
  } else if (windowResize_) {
    mover_.resize(dx, -dy);  // the window's space has y growing down
  } else {
    mover_.move(dx, -dy);
  }
}

void GestureEngine::handleWindow(const Touching& touching) {
  followMouse();
  if (!windowActive_) return;  // a click ended it: the frame has nothing left to do here

  const double now = clock_.now();
  const std::size_t n = touching.size();
  std::set<std::int32_t> ids;
  for (const TouchPoint& t : touching) ids.insert(t.id);
  std::erase_if(carryIds_, [&](std::int32_t id) { return !ids.contains(id); });
  blocker_.setBlocking(n >= 2);

  for (const TouchPoint& t : touching) {
    if (!downs_.contains(t.id) && !carryIds_.contains(t.id)) {
      downs_[t.id] = Down{now, mm(t), n != 1};
    }
  }

  for (const auto& [id, down] : downs_) {
    if (ids.contains(id)) continue;
    auto last = lastPos_.find(id);
    const bool tap = now - down.time < kTapMaxDuration && !down.withOther &&
                     now - windowStart_ > kTapGrace && last != lastPos_.end() &&
                     distance(down.pos, last->second) < kTapMaxMoveMM;
    if (tap) {
      log("탭 → 창 모드 끝");
      downs_.clear();
      lastPos_.clear();
      endWindowMode();
      return;
    }
  }

  for (const TouchPoint& t : touching) lastPos_[t.id] = mm(t);
  std::erase_if(downs_, [&](const auto& entry) {
    if (ids.contains(entry.first)) return false;
    lastPos_.erase(entry.first);
    return true;
  });

  // A second hold-and-slide with fingers placed during window mode.
  struct Placed {
    const TouchPoint* contact;
    double moved;  // mm from where it landed
    Point delta;
  };
  std::vector<Placed> fresh;
  for (const TouchPoint& t : touching) {
    if (carryIds_.contains(t.id)) continue;
    const Point here = mm(t);
    auto down = downs_.find(t.id);
    const Point start = down != downs_.end() ? down->second.pos : here;
    fresh.push_back({&t, distance(start, here), {here.x - start.x, here.y - start.y}});
  }
  if (fresh.size() != 2) return;
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const Placed& a, const Placed& b) { return a.moved < b.moved; });
  const Placed& fixed = fresh[0];
  const Placed& slider = fresh[1];
  const bool counts = fixed.moved < std::max(config_.winFixMax(), kHeldFloorMM) &&
                      fixed.moved < kHeldShare * slider.moved &&
                      slider.moved > config_.winSlideMin() &&
                      std::abs(slider.delta.y) > kVerticalRatio * std::abs(slider.delta.x) &&
                      (slider.contact->x > fixed.contact->x) == config_.winSlideRight();
  if (!counts) return;

  const bool resize = (slider.delta.y > 0) != config_.winMoveUp();
  if (resize == windowResize_) {
    endWindowMode();  // the same gesture again
  } else {
    mover_.flush();  // what was moved so far lands before the other kind of change starts
    windowResize_ = resize;
    cursor_.show(resize);
    log(resize ? "창 모드: 크기" : "창 모드: 이동");
    // The two fingers are carried now: lifting them is no tap, and they make no new gesture.
    carryIds_ = {fixed.contact->id, slider.contact->id};
    downs_.erase(fixed.contact->id);
    downs_.erase(slider.contact->id);
  }
  blocker_.setBlocking(true);
  if (!windowActive_) mode_ = Mode::ignore;
}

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
  if (sameFingers(touching, sampleStart_)) {
    for (const TouchPoint& t : touching) {
      const Point p = mm(t);
      sampleLast_[t.id] = p;
      auto start = sampleStart_.find(t.id);
      if (start != sampleStart_.end()) {
        double& most = sampleMax_[t.id];
        most = std::max(most, distance(start->second, p));
      }
    }
    return;
  }
  finishWindowSample();
  mode_ = Mode::ignore;
  if (touching.empty()) {
    blocker_.endBlocking();
    mode_ = Mode::idle;
  }
}

void GestureEngine::finishWindowSample() {
  if (sampleStart_.size() != 2) return;
  auto moved = [this](std::int32_t id) {
    auto start = sampleStart_.find(id);
    auto last = sampleLast_.find(id);
    if (start == sampleStart_.end() || last == sampleLast_.end()) return 0.0;
    return distance(start->second, last->second);
  };
  const std::int32_t k0 = sampleStart_.begin()->first;
  const std::int32_t k1 = std::next(sampleStart_.begin())->first;
  // On a tie the second finger is taken as the held one.
  const bool secondHeld = moved(k1) <= moved(k0);
  const std::int32_t held = secondHeld ? k1 : k0;
  const std::int32_t slider = secondHeld ? k0 : k1;

  auto sliderStart = sampleStart_.find(slider);
  auto sliderLast = sampleLast_.find(slider);
  auto heldLast = sampleLast_.find(held);
  if (sliderStart == sampleStart_.end() || sliderLast == sampleLast_.end() ||
      heldLast == sampleLast_.end()) {
    return;
  }
  const double dist = distance(sliderStart->second, sliderLast->second);
  if (!(dist > kSampleMinSlideMM)) return;  // no clear slide: nothing to learn from

  const bool up = sliderLast->second.y > sliderStart->second.y;
  const bool right = sliderLast->second.x > heldLast->second.x;
  auto heldMax = sampleMax_.find(held);
  const double drift = heldMax != sampleMax_.end() ? heldMax->second : 0;
  log(formatted("창 학습: 간격 %.0fmm · 고정 흔들림 %.1fmm · 밀기 %.1fmm · %s · %s 손가락",
                sampleSpread_, drift, dist, up ? "위" : "아래", right ? "오른쪽" : "왼쪽"));
  if (onWindowSample) {
    auto hook = onWindowSample;  // the hook may clear itself
    hook(drift, dist, up, right, sampleSpread_);
  }
}

}  // namespace vt
