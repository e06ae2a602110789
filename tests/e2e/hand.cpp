/*
 * Turns scripted user actions into a time-ordered list of recorded events that `writeRecording`
 * serialises. `now_` is a single running clock: `wait` advances it, each step of `pointerBy`
 * advances it, and each pad frame advances it. Gestures land their fingers through `move`, which
 * leaves them in `down_` until `lift` sends their closing frames. Finger ids come from `nextId_`,
 * so each landing gets ids no earlier finger used.
 */
#include "hand.h"

#include <cmath>

#include "recognition/recognizer.h"
#include "recognition/templates.h"

namespace vt::e2e {
namespace {

constexpr double kFingerSize = 1.0;  // a fingertip's `major`, far from a thumb's or a palm's

int framesIn(double seconds) {
  // Rounds to whole 10 ms frames with a floor of one: 0.6 s gives 60 frames, and 0.004 s rounds to
  // 0 and becomes 1.
  return std::max(1, static_cast<int>(std::lround(seconds / Hand::kFrameSeconds)));
}

}  // namespace

Hand& Hand::wait(double seconds) {
  // Adds no event, so the next event simply carries a later time.
  now_ += seconds;
  return *this;
}

Hand& Hand::pointerTo(Point screen) {
  events_.push_back(PointerMove{now_, screen});
  return *this;
}

Hand& Hand::pointerBy(Point delta, double seconds) {
  Point from{0, 0};
  // Searches backwards so the latest pointer position is the start; with none recorded yet, the
  // glide starts from (0, 0).
  for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
    if (const auto* move = std::get_if<PointerMove>(&*it)) {
      from = move->position;
      break;
    }
  }
  const int frames = framesIn(seconds);
  // The clock moves before each step, so the first move comes one frame after now. For example,
  // delta (100, 0) over 0.02 s gives 2 steps, at from.x+50 and from.x+100, each rounded to whole
  // pixels.
  for (int i = 1; i <= frames; ++i) {
    now_ += kFrameSeconds;
    const double share = static_cast<double>(i) / frames;
    pointerTo({std::round(from.x + delta.x * share), std::round(from.y + delta.y * share)});
  }
  return *this;
}

Hand& Hand::click(MouseButton button) {
  events_.push_back(Click{now_, button});
  return *this;
}

Hand& Hand::key(std::uint16_t virtualKey) {
  events_.push_back(KeyDown{now_, virtualKey});
  return *this;
}

void Hand::frame(const std::vector<Finger>& fingers, std::int32_t state) {
  // Stamped at the current time, then the clock moves on, so consecutive frames are 10 ms apart
  // and the next event comes after this one.
  PadFrame pad{now_, {}, kPad};
  for (const Finger& finger : fingers) {
    // Millimetres become fractions of the pad, so the centre (65, 41) gives (0.5, 0.5).
    pad.touches.push_back(
        {finger.id, state, finger.at.x / kPad.width, finger.at.y / kPad.height, kFingerSize});
  }
  events_.push_back(std::move(pad));
  now_ += kFrameSeconds;
}

void Hand::move(std::vector<Finger>& fingers, const std::vector<std::vector<Point>>& paths) {
  // Expects one path per finger, each as long as the first; the first points make the landing
  // frame.
  for (std::size_t f = 0; f < fingers.size(); ++f) fingers[f].at = paths[f].front();
  frame(fingers, 3);
  for (std::size_t i = 1; i < paths.front().size(); ++i) {
    for (std::size_t f = 0; f < fingers.size(); ++f) fingers[f].at = paths[f][i];
    frame(fingers, 4);
  }
  down_ = fingers;
}

Hand& Hand::drawShape(const Stroke& shape, double apartMM, double seconds, bool lift,
                      double sizeMM) {
  // One landing frame plus `framesIn(seconds)` moving frames, so 0.6 s resamples to 61 points.
  const Stroke points = Recognizer::resample(shape, framesIn(seconds) + 1);
  std::vector<std::vector<Point>> paths(2);
  for (const Point& p : points) {
    // Centres the unit-square shape on the pad and scales it: with 30 mm, the point (1, 1) lands
    // 15 mm right of and 15 mm beyond the centre.
    const Point offset{(p.x - 0.5) * sizeMM, (p.y - 0.5) * sizeMM};
    paths[0].push_back({kPadCentre.x - apartMM / 2 + offset.x, kPadCentre.y + offset.y});
    paths[1].push_back({kPadCentre.x + apartMM / 2 + offset.x, kPadCentre.y + offset.y});
  }
  std::vector<Finger> fingers{{nextId_++, {}}, {nextId_++, {}}};
  move(fingers, paths);
  if (lift) this->lift();
  return *this;
}

Hand& Hand::draw(const std::string& letter, double apartMM, double seconds, bool lift,
                 double sizeMM) {
  // `at` throws `std::out_of_range` for a letter with no built-in template; `front` takes its
  // first shape.
  return drawShape(Templates::builtIn().at(letter).front(), apartMM, seconds, lift, sizeMM);
}

Hand& Hand::holdAndSlide(double apartMM, double slideMM, double seconds, bool lift) {
  const Point held{kPadCentre.x - apartMM / 2, kPadCentre.y};
  // The slider starts half the slide before the centre line and ends half after it: slideMM −10
  // over 0.25 s is 25 frames, with y going from 46 to 36 mm.
  const Point slider{kPadCentre.x + apartMM / 2, kPadCentre.y - slideMM / 2};
  const int frames = framesIn(seconds);
  std::vector<std::vector<Point>> paths(2);
  for (int i = 0; i <= frames; ++i) {
    paths[0].push_back(held);
    paths[1].push_back({slider.x, slider.y + slideMM * i / frames});
  }
  std::vector<Finger> fingers{{nextId_++, {}}, {nextId_++, {}}};
  move(fingers, paths);
  if (lift) this->lift();
  return *this;
}

Hand& Hand::tap() {
  std::vector<Finger> finger{{nextId_++, kPadCentre}};
  // Five frames at the centre: the landing and four still ones, then the lift.
  move(finger, {{kPadCentre, kPadCentre, kPadCentre, kPadCentre, kPadCentre}});
  return lift();
}

Hand& Hand::lift() {
  // With nothing down, no frames are written and the clock stays where it is.
  if (down_.empty()) return *this;
  // The fingers' last frame at their final positions, then an empty frame; each adds 10 ms.
  frame(down_, 5);
  down_.clear();
  frame({}, 0);
  return *this;
}

}  // namespace vt::e2e
