/*
 * Reads each trackpad frame as a state machine over idle, undecided, drawing, ignore and
 * windowSample. handle keeps the touching contacts and watches for fingers resting too long. It
 * then gives the frame to the window-mode controller while that is active, or else to dispatch.
 * enter records each mode change, tells the trace, and starts or ends event blocking. While
 * undecided, classify measures each finger's move from its start to pick a drawing, a window slide
 * or a scroll left to the system, or to keep waiting; early feedback shown meanwhile is cleared on
 * leaving undecided.
 */
#include "gesture/gesture_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actions/config.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/clock.h"
#include "platform/format.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

const char* toString(GestureEngine::Mode mode) {
  switch (mode) {
    case GestureEngine::Mode::idle:
      return "idle";
    case GestureEngine::Mode::undecided:
      return "undecided";
    case GestureEngine::Mode::drawing:
      return "drawing";
    case GestureEngine::Mode::ignore:
      return "ignore";
    case GestureEngine::Mode::windowSample:
      return "windowSample";
  }
  return "unknown";
}

GestureEngine::GestureEngine(const Services& services)
    : clock_(services.clock),
      queue_(services.mainQueue),
      config_(services.config),
      blocker_(services.blocker),
      overlay_(services.overlay),
      cursor_(services.cursor),
      log_(services.log),
      liveState_(services.liveState),
      settingsVisibility_(services.settingsVisibility),
      templates_(services.templates),
      runner_(services.runner),
      mover_(services.mover),
      window_({services.clock, services.mainQueue, services.screens, services.config,
               services.blocker, services.cursor, services.mover, services.log},
              trace_, [this] { windowModeEnded(); }),
      sampler_(services.log) {}

GestureEngine::~GestureEngine() {
  // Cancelling keeps restEnded from running on a destroyed engine.
  restTimer_.cancel();
}

void GestureEngine::log(const std::string& message) {
  log_.write(message);
}

void GestureEngine::bug(const std::string& message) {
  if (bugListener_) {
    bugListener_(message);
  } else {
    std::fprintf(stderr, "VelkinTouch: gesture engine bug: %s\n", message.c_str());
  }
}

bool GestureEngine::grabWindow() {
  return mover_.begin();
}

void GestureEngine::handle(const TouchFrame& contacts, Size padSize) {
  if (!config_.enabled()) {
    // Switching off mid-touch resets once: window mode and the mover end, the overlay goes,
    // blocking is released.
    if (mode_ != Mode::idle) reset();
    return;  // the pad size is left as it was, too
  }
  pad_ = padSize;
  overlay_.padSize = padSize;
  Touching touching;
  // Modes count only touching contacts; isPalm still gets the full frame.
  std::copy_if(contacts.begin(), contacts.end(), std::back_inserter(touching), isTouching);
  fingersDown_ = !touching.empty();
  watchRest(touching);

  // While window mode is active, the controller takes every frame, and checkConsistency expects
  // the engine's mode to be ignore.
  if (window_.active()) {
    window_.handle(touching, pad_);
  } else {
    dispatch(contacts, touching);
  }
  checkConsistency();
}

void GestureEngine::enter(Mode next, const char* why) {
  const Mode from = mode_;
  mode_ = next;
  if (from != next && trace_) trace_({"engine", toString(from), why, toString(next)});

  switch (next) {
    case Mode::drawing:
    case Mode::windowSample:
      blocker_.setBlocking(true);
      break;
    case Mode::idle:
      blocker_.endBlocking();
      break;
    case Mode::undecided:
    case Mode::ignore:
      // A cancelled or finished drawing lets scrolling through again; a touch ignored after a
      // held slide or a window sample stays swallowed until its fingers lift.
      if (from == Mode::drawing) blocker_.endBlocking();
      break;
  }

  // The rest runs only when leaving undecided, where early feedback may be showing.
  if (from != Mode::undecided || next == Mode::undecided) return;
  // A drawing keeps the early overlay as its own; window mode keeps the badge.
  if (next != Mode::drawing && overlayEarly_) overlay_.finish(std::nullopt);
  if (iconEarly_ && !window_.active()) cursor_.hide();
  overlayEarly_ = false;
  iconEarly_ = false;
}

void GestureEngine::dispatch(const TouchFrame& contacts, const Touching& touching) {
  const std::size_t n = touching.size();
  switch (mode_) {
    case Mode::idle:
      // Exactly two fingers start a touch; one finger leaves idle as it is, three or more are
      // ignored until all lift.
      if (n == 2) {
        touchDown(contacts, touching);
      } else if (n >= 3) {
        enter(Mode::ignore, "three fingers");
      }
      return;
    case Mode::undecided:
      if (n >= 3) {
        enter(Mode::ignore, "third finger");
      } else if (isPalm(contacts)) {
        enter(Mode::ignore, "palm");
      } else if (sameFingers(touching, startPos_)) {
        Point p0 = mm(touching[0]);
        Point p1 = mm(touching[1]);
        path_.push_back(midpoint(p0, p1));
        if (overlayEarly_) overlay_.show(path_, {p0, p1});
        classify(touching);
      } else if (n == 2) {
        // Two fingers of which one is new restart the touch with fresh start positions.
        begin(touching, "finger replaced");  // a new touch
      } else {
        // liftedWhy_ names the cause, which restEnded changes for fingers declared lifted after
        // resting.
        enter(Mode::idle, liftedWhy_);
      }
      return;
    case Mode::drawing:
      handleDrawing(touching);
      return;
    case Mode::ignore:
      if (n == 0) enter(Mode::idle, liftedWhy_);
      return;
    case Mode::windowSample:
      handleWindowSample(touching);
      return;
  }
}

void GestureEngine::touchDown(const TouchFrame& contacts, const Touching& touching) {
  const double spread = distance(mm(touching[0]), mm(touching[1]));
  const double major = std::max(touching[0].major, touching[1].major);

  if (settingsVisibility_.isVisible) {
    // -99 makes the first touch after launch always show.
    double shown = liveState_.spreadMM().value_or(-99);
    // Only changes of at least kLiveSpreadStepMM reach the live state.
    if (std::abs(shown - spread) >= kLiveSpreadStepMM) liveState_.setSpreadMM(spread);
  }
  // Sampling a window gesture comes before calibration, and both come before rejection, so these
  // settings tools see every touch.
  if (onWindowSample) {
    startWindowSample(touching, spread);
    return;
  }
  if (onCalibrate) {
    auto hook = onCalibrate;  // the hook may clear itself
    hook(spread, major);
    enter(Mode::ignore, "calibrated");  // each touch is reported once
    return;
  }
  if (auto reason = rejectReason(contacts)) {
    log(formatted("무시(%s) 간격 %.0fmm 크기 %.2f", reason->c_str(), spread, major));
    enter(Mode::ignore, *reason == "타이핑" ? "typing" : "palm");
    return;
  }
  begin(touching, "two fingers");
}

void GestureEngine::begin(const Touching& touching, const char* why) {
  const TouchPoint& t0 = touching[0];
  const TouchPoint& t1 = touching[1];
  const Point p0 = mm(t0);
  const Point p1 = mm(t1);
  startPos_ = {{t0.id, p0}, {t1.id, p1}};
  path_ = {midpoint(p0, p1)};
  startSpread_ = distance(p0, p1);
  beginTime_ = clock_.now();
  // A start spread at or over the configured spread makes a letter candidate; narrower touches can
  // only scroll or slide a window.
  wide_ = startSpread_ >= config_.spreadMM();
  enter(Mode::undecided, why);

  if (overlayEarly_) overlay_.finish(std::nullopt);
  if (iconEarly_) cursor_.hide();
  overlayEarly_ = false;
  iconEarly_ = false;

  const bool thumb = t0.major > kThumbMajor || t1.major > kThumbMajor;
  // The overlay appears at once when training, or for a wide touch with drawing enabled and no
  // thumb-sized contact.
  if (trainingLetter || (wide_ && config_.drawEnabled() && !thumb)) {
    overlay_.show(path_, {p0, p1});
    overlayEarly_ = true;
  }
  log(formatted("시작 간격 %.0fmm(%s) 크기 %.2f/%.2f", startSpread_, wide_ ? "글자" : "스크롤",
                t0.major, t1.major));
}

std::optional<std::string> GestureEngine::rejectReason(const TouchFrame& contacts) const {
  if (trainingLetter) return std::nullopt;
  // Within kTypingWindow of the last key press, a contact larger than kTypingMajor or a spread
  // over kTypingSpreadMM counts as typing.
  if (clock_.now() - blocker_.lastKeyTime() < kTypingWindow) {
    Touching touching;
    std::copy_if(contacts.begin(), contacts.end(), std::back_inserter(touching), isTouching);
    const bool big = std::any_of(touching.begin(), touching.end(),
                                 [](const TouchPoint& t) { return t.major > kTypingMajor; });
    if (big) return "타이핑";
    if (touching.size() >= 2 && distance(mm(touching[0]), mm(touching[1])) > kTypingSpreadMM) {
      return "타이핑";
    }
  }
  if (isPalm(contacts)) return "손바닥";
  return std::nullopt;
}

bool GestureEngine::isPalm(const TouchFrame& contacts) const {
  const double limit = config_.palmMajor();
  // A limit of zero or less, or NaN, turns palm detection off, as does training.
  if (!(limit > 0) || trainingLetter) return false;
  // A palm often lifts and lands again; a contact on its way out still counts.
  return std::any_of(contacts.begin(), contacts.end(), [limit](const TouchPoint& t) {
    return (isTouching(t) || t.state == 5) && t.major > limit;
  });
}

std::optional<std::string> GestureEngine::pinchReason(const Touching& touching) const {
  if (touching.size() != 2) return std::nullopt;
  auto s0 = startPos_.find(touching[0].id);
  auto s1 = startPos_.find(touching[1].id);
  if (s0 == startPos_.end() || s1 == startPos_.end()) return std::nullopt;
  if (touching[0].major > kThumbMajor || touching[1].major > kThumbMajor) return "엄지";

  const Point p0 = mm(touching[0]);
  const Point p1 = mm(touching[1]);
  // Relative to the start spread, except for fingers landing (almost) on one spot.
  double change = std::abs(distance(p0, p1) - startSpread_);
  // E.g. a start spread of 40 mm now 52 mm gives 0.3; with a start spread of 1 mm or less the
  // change stays in millimetres.
  if (startSpread_ > 1) change /= startSpread_;
  if (change > kPinchChange) return formatted("간격 %.0f%% 변함", change * 100);

  const Point a{p0.x - s0->second.x, p0.y - s0->second.y};
  const Point b{p1.x - s1->second.x, p1.y - s1->second.y};
  const double la = std::hypot(a.x, a.y);
  const double lb = std::hypot(b.x, b.y);
  // Both moves must pass kOppositeMinMM and the cosine between them must fall below
  // kOppositeCosine; e.g. moves (5,0) and (-5,0) give −1.
  if (la > kOppositeMinMM && lb > kOppositeMinMM &&
      (a.x * b.x + a.y * b.y) / (la * lb) < kOppositeCosine) {
    return "반대 방향";
  }
  return std::nullopt;
}

void GestureEngine::classify(const Touching& touching) {
  const TouchPoint& t0 = touching[0];
  const TouchPoint& t1 = touching[1];
  auto s0 = startPos_.find(t0.id);
  auto s1 = startPos_.find(t1.id);
  // dispatch checks sameFingers first, so a missing start position breaks that precondition.
  if (s0 == startPos_.end() || s1 == startPos_.end()) {
    bug("classify: no start position for the pair");
    return;
  }
  const Point p0 = mm(t0);
  const Point p1 = mm(t1);
  const double d0 = distance(p0, s0->second);
  const double d1 = distance(p1, s1->second);
  const double maxMove = std::max(d0, d1);
  const double minMove = std::min(d0, d1);

  // The finger that moved more slides; the other is held (a tie makes the first one slide).
  const bool secondSlides = d1 > d0;
  const TouchPoint& slider = secondSlides ? t1 : t0;
  const TouchPoint& fixed = secondSlides ? t0 : t1;
  const Point sliderNow = secondSlides ? p1 : p0;
  const Point sliderStart = secondSlides ? s1->second : s0->second;
  const double dx = sliderNow.x - sliderStart.x;
  const double dy = sliderNow.y - sliderStart.y;
  PairMotion motion;
  motion.maxMove = maxMove;
  motion.minMove = minMove;
  motion.elapsed = clock_.now() - beginTime_;
  // The less-moving finger counts as held when it stayed under both max(winFixMax, kHeldFloorMM)
  // and kHeldShare of the other finger's move.
  motion.held =
      minMove < std::max(config_.winFixMax(), kHeldFloorMM) && minMove < kHeldShare * maxMove;
  motion.vertical = std::abs(dy) > kVerticalRatio * std::abs(dx);
  // sideOK compares the slider's side of the held finger with winSlideRight; resize is set when
  // the sign of dy disagrees with winMoveUp.
  motion.sideOK = (slider.x > fixed.x) == config_.winSlideRight();
  motion.resize = (dy > 0) != config_.winMoveUp();

  // A window slide is considered only with moving on, no training, a start spread of at least
  // winSpreadMin, and no claim by drawing.
  const bool windowCandidate = config_.moveEnabled() && !trainingLetter &&
                               (!wide_ || !config_.drawEnabled()) &&
                               startSpread_ >= config_.winSpreadMin();
  if (windowCandidate && classifyWindowSlide(touching, motion)) return;

  if (wide_ || trainingLetter) {
    if (!config_.drawEnabled() && !trainingLetter) return;
    // Returning keeps the touch undecided, so one finger moving alone does not start a drawing.
    if (!(d0 > kDrawMoveMM && d1 > kDrawMoveMM)) return;  // both fingers must have moved
    if (auto reason = pinchReason(touching)) {
      log("글자 아님(" + *reason + ")");
      enter(Mode::ignore, "pinch");
      return;
    }
    overlay_.show(path_, {p0, p1});
    enter(Mode::drawing, "both fingers moved");
    return;
  }

  // A narrow touch moving past kScrollMoveMM without becoming a window slide is a scroll; entering
  // ignore from undecided does not block it.
  if (maxMove > kScrollMoveMM) {
    if (windowCandidate && minMove < kCandidateNearMM) {
      log(formatted("창 후보 탈락(스크롤로 봄): 고정 %.1fmm · 밀기 %.1fmm", minMove, maxMove));
    }
    enter(Mode::ignore, "scroll");  // left to reach the system
  }
}

bool GestureEngine::classifyWindowSlide(const Touching& touching, const PairMotion& m) {
  // The badge shows before the slide minimum once a held, vertical, correct-side slide has moved
  // kEarlyIconMoveMM for kEarlyIconDelay; it replaces any early overlay.
  if (m.held && !iconEarly_ && m.maxMove > kEarlyIconMoveMM && m.elapsed >= kEarlyIconDelay &&
      m.vertical && m.sideOK) {
    cursor_.show(m.resize);
    iconEarly_ = true;
    if (overlayEarly_) {
      overlay_.finish(std::nullopt);
      overlayEarly_ = false;
    }
  }
  const double slideMin = std::max(kSlideFloorMM, config_.winSlideMin());
  // Below the slide minimum, a held finger keeps the touch undecided (true); otherwise classify
  // may still draw or scroll.
  if (m.maxMove <= slideMin) return m.held;  // a held finger: keep watching the slide
  if (m.held) {
    blocker_.setBlocking(true);  // the rest of this touch is swallowed, window or not
    if (m.vertical && m.sideOK) {
      cursor_.show(m.resize);
      // When the mover grabs no window, the badge goes and the touch is ignored, still swallowed.
      if (grabWindow()) {
        startWindowMode({touching[0].id, touching[1].id}, m.resize);
        return true;
      }
      cursor_.hide();
      enter(Mode::ignore, "no window");
      return true;
    }
    enter(Mode::ignore, "held slide");
    return true;
  }
  if (m.minMove < kCandidateNearMM) {
    log(formatted("창 후보 탈락: 고정 %.1fmm · 밀기 %.1fmm · %.2f초", m.minMove, m.maxMove,
                  m.elapsed));
  }
  return false;
}

void GestureEngine::reset() {
  window_.end("reset");
  mover_.end();
  overlay_.finish(std::nullopt);  // a "?" still showing goes too
  overlayEarly_ = false;
  // Releases blocking, and hides a badge shown early for a window gesture, which would
  // otherwise keep the pointer hidden.
  enter(Mode::idle, "reset");
}

void GestureEngine::startWindowMode(const std::set<std::int32_t>& carry, bool resize) {
  window_.start(carry, resize);
  enter(Mode::ignore, "window grabbed");  // the mode while window mode is on
}

void GestureEngine::endWindowMode() {
  window_.end("click or Escape");
}

void GestureEngine::followMouse() {
  window_.follow();
}

void GestureEngine::windowModeEnded() {
  // Frames only come while fingers touch and once when the last one lifts. With none down there
  // is nothing left to ignore, and waiting for an empty frame would swallow the next touch.
  if (mode_ == Mode::ignore && !fingersDown_) enter(Mode::idle, "window mode ended");
}

void GestureEngine::watchRest(const Touching& touching) {
  if (touching.empty()) {
    restTimer_.cancel();
    restingAt_.clear();
    return;
  }
  // A change in the finger count, in the ids' order, or a move beyond kRestMoveMM restarts the
  // rest clock.
  bool changed = touching.size() != restingAt_.size();
  for (std::size_t i = 0; i < touching.size() && !changed; ++i) {
    changed = touching[i].id != restingAt_[i].first ||
              distance(mm(touching[i]), restingAt_[i].second) > kRestMoveMM;
  }
  if (changed) {
    restingAt_.clear();
    for (const TouchPoint& t : touching) restingAt_.emplace_back(t.id, mm(t));
    restingSince_ = clock_.now();
  }
  // Started once and moved on when it ends early, rather than again on every frame.
  if (!restTimer_.isValid()) {
    // The delay is what remains of kRestLimit since restingSince_; restEnded checks again, because
    // fingers may have moved meanwhile.
    restTimer_ =
        queue_.schedule(kRestLimit - (clock_.now() - restingSince_), [this] { restEnded(); });
  }
}

void GestureEngine::restEnded() {
  restTimer_ = Timer();
  const double rested = clock_.now() - restingSince_;
  // Fingers that moved reset restingSince_, so an early firing only reschedules for the remainder.
  if (rested < kRestLimit) {
    restTimer_ = queue_.schedule(kRestLimit - rested, [this] { restEnded(); });
    return;
  }
  log("10분 동안 움직이지 않은 손가락: 뗀 것으로 봄");
  liftedWhy_ = "rested 10 minutes";
  // An empty frame runs the normal lift handling; liftedWhy_ is changed only around this call, so
  // the trace says why.
  handle({}, pad_);
  liftedWhy_ = "lifted";
}

void GestureEngine::checkConsistency() {
  if (window_.active() && mode_ != Mode::ignore) {
    bug(std::string("window mode is on in mode ") + toString(mode_));
  }
  // Early feedback belongs only to undecided, and enter clears it on the way out.
  if ((overlayEarly_ || iconEarly_) && mode_ != Mode::undecided) {
    bug(std::string("early feedback left over in mode ") + toString(mode_));
  }
  if (mode_ == Mode::drawing && !blocker_.blocking()) bug("drawing without blocking");
}

}  // namespace vt
