#include "gesture/window_mode_session.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "actions/config.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

const char* toString(WindowModeSession::State state) {
  switch (state) {
    case WindowModeSession::State::off:
      return "off";
    case WindowModeSession::State::move:
      return "move";
    case WindowModeSession::State::resize:
      return "resize";
  }
  return "unknown";
}

WindowModeSession::WindowModeSession(const Services& services, const TransitionTrace& trace,
                                     std::function<void()> ended)
    : clock_(services.clock),
      mainQueue_(services.mainQueue),
      screens_(services.screens),
      config_(services.config),
      blocker_(services.blocker),
      cursor_(services.cursor),
      mover_(services.mover),
      log_(services.log),
      trace_(trace),
      ended_(std::move(ended)) {}

WindowModeSession::~WindowModeSession() {
  cursorTimer_.cancel();
}

void WindowModeSession::enter(State next, const char* why) {
  const State from = state_;
  state_ = next;
  if (from != next && trace_) trace_({"window", toString(from), why, toString(next)});
}

void WindowModeSession::start(const std::set<std::int32_t>& carry, bool resize) {
  enter(resize ? State::resize : State::move, "window grabbed");
  carryIds_ = carry;
  downs_.clear();
  lastMouse_ = screens_.pointerLocation();
  cursor_.show(resize);
  cursorTimer_.cancel();
  // The session outlives the timer: its destructor and `end` cancel it.
  cursorTimer_ = mainQueue_.repeat(kPollInterval, [this] { follow(); });
  blocker_.setWindowMode(true);
  start_ = clock_.now();
  std::string message = resize ? "창 모드 켬: 크기" : "창 모드 켬: 이동";
  if (!blocker_.isRunning()) message += " (클릭 감지 꺼짐)";
  log_.write(message);
}

void WindowModeSession::end(const char* why) {
  if (!active()) return;
  enter(State::off, why);
  cursorTimer_.cancel();
  cursorTimer_ = Timer();
  mover_.end();
  blocker_.setWindowMode(false);
  cursor_.hide();
  log_.write("창 모드 끔");
  ended_();
}

void WindowModeSession::follow() {
  if (!active()) return;
  // The button may still be down from whatever came just before the gesture.
  if ((screens_.pressedMouseButtons() & 1u) != 0 && clock_.now() - start_ > kClickGrace) {
    log_.write("클릭 → 창 모드 끝");
    end("click");
    return;
  }
  const Point p = screens_.pointerLocation();
  cursor_.update();
  const double dx = p.x - lastMouse_.x;
  const double dy = p.y - lastMouse_.y;
  lastMouse_ = p;
  if (dx == 0 && dy == 0) {
    mover_.flush();  // the pointer came to rest: the window settles on it now
  } else if (state_ == State::resize) {
    mover_.resize(dx, -dy);  // the window's space has y growing down
  } else {
    mover_.move(dx, -dy);
  }
}

void WindowModeSession::handle(const Touching& touching, Size pad) {
  follow();
  if (!active()) return;  // a click ended it: the frame has nothing left to do here

  const double now = clock_.now();
  const std::size_t n = touching.size();
  std::set<std::int32_t> ids;
  for (const TouchPoint& t : touching) ids.insert(t.id);
  std::erase_if(carryIds_, [&](std::int32_t id) { return !ids.contains(id); });
  blocker_.setBlocking(n >= 2);

  for (const TouchPoint& t : touching) {
    if (!downs_.contains(t.id) && !carryIds_.contains(t.id)) {
      downs_[t.id] = Down{now, millimetres(t, pad), n != 1};
    }
  }
  if (endedByTap(ids, now)) return;

  for (const TouchPoint& t : touching) lastPos_[t.id] = millimetres(t, pad);
  std::erase_if(downs_, [&](const auto& entry) {
    if (ids.contains(entry.first)) return false;
    lastPos_.erase(entry.first);
    return true;
  });
  secondGesture(touching, pad);
}

bool WindowModeSession::endedByTap(const std::set<std::int32_t>& ids, double now) {
  for (const auto& [id, down] : downs_) {
    if (ids.contains(id)) continue;
    auto last = lastPos_.find(id);
    const bool tap = now - down.time < kTapMaxDuration && !down.withOther &&
                     now - start_ > kTapGrace && last != lastPos_.end() &&
                     distance(down.pos, last->second) < kTapMaxMoveMM;
    if (tap) {
      log_.write("탭 → 창 모드 끝");
      downs_.clear();
      lastPos_.clear();
      end("tap");
      return true;
    }
  }
  return false;
}

// A second hold-and-slide with fingers placed during window mode: the same one again ends the
// mode, the opposite one switches between moving and resizing.
void WindowModeSession::secondGesture(const Touching& touching, Size pad) {
  struct Placed {
    const TouchPoint* contact;
    double moved;  // mm from where it landed
    Point delta;
  };
  std::vector<Placed> fresh;
  for (const TouchPoint& t : touching) {
    if (carryIds_.contains(t.id)) continue;
    const Point here = millimetres(t, pad);
    auto down = downs_.find(t.id);
    const Point start = down != downs_.end() ? down->second.pos : here;
    fresh.push_back({&t, distance(start, here), {here.x - start.x, here.y - start.y}});
  }
  if (fresh.size() != 2) return;
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const Placed& a, const Placed& b) { return a.moved < b.moved; });
  const Placed& fixed = fresh[0];
  const Placed& slider = fresh[1];
  const bool counts =
      fixed.moved < std::max(config_.winFixMax(), GestureEngine::kHeldFloorMM) &&
      fixed.moved < GestureEngine::kHeldShare * slider.moved &&
      slider.moved > config_.winSlideMin() &&
      std::abs(slider.delta.y) > GestureEngine::kVerticalRatio * std::abs(slider.delta.x) &&
      (slider.contact->x > fixed.contact->x) == config_.winSlideRight();
  if (!counts) return;

  const bool resize = (slider.delta.y > 0) != config_.winMoveUp();
  if (resize == (state_ == State::resize)) {
    end("same gesture");
  } else {
    mover_.flush();  // what was moved so far lands before the other kind of change starts
    enter(resize ? State::resize : State::move, "other gesture");
    cursor_.show(resize);
    log_.write(resize ? "창 모드: 크기" : "창 모드: 이동");
    // The two fingers are carried now: lifting them is no tap, and they make no new gesture.
    carryIds_ = {fixed.contact->id, slider.contact->id};
    downs_.erase(fixed.contact->id);
    downs_.erase(slider.contact->id);
  }
  blocker_.setBlocking(true);
}

}  // namespace vt
