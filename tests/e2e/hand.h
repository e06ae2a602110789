#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "recognition/stroke.h"
#include "touch/recording.h"

namespace vt::e2e {

// What a user's hands do on the trackpad and at the desk, written down as a recorded session for
// `velkintouch --play`: positions on the trackpad in millimetres (x to the right, y away from the
// user, on a 130 x 82 mm pad), pointer positions in screen pixels, times in seconds. Each call
// continues where the last one ended, so a test reads as what the user does:
//
//   Hand().pointerTo({360, 270}).wait(0.3).draw("/Up", 40)   // two fingers 40 mm apart
//
// Fingers report 100 frames a second while they move, and nothing while they rest.
class Hand {
 public:
  static constexpr double kFrameSeconds = 0.01;
  static constexpr Size kPad{130, 82};
  static constexpr Point kPadCentre{65, 41};

  Hand& wait(double seconds);
  Hand& pointerTo(Point screen);
  // The pointer glides by `delta` pixels over `seconds`, one line a frame.
  Hand& pointerBy(Point delta, double seconds);
  Hand& click(MouseButton button = MouseButton::left);
  Hand& key(std::uint16_t virtualKey);

  // Two fingers `apartMM` apart side by side land at the pad's centre, draw the built-in shape of
  // `letter` (`sizeMM` across) in `seconds`, and lift unless `lift` is false.
  Hand& draw(const std::string& letter, double apartMM, double seconds = 0.6, bool lift = true,
             double sizeMM = 30);
  // The same with any shape in the unit square (y up).
  Hand& drawShape(const Stroke& shape, double apartMM, double seconds, bool lift = true,
                  double sizeMM = 30);
  // One finger rests while a second one `apartMM` to its right slides `slideMM` straight away
  // from the user (negative: towards) in `seconds`: the window gesture. Both lift unless `lift`
  // is false.
  Hand& holdAndSlide(double apartMM, double slideMM, double seconds = 0.25, bool lift = true);
  // One finger taps the middle of the pad.
  Hand& tap();
  // Every finger still down lifts.
  Hand& lift();

  double time() const { return now_; }
  // The session in the replay format, one line each.
  std::string recording() const { return writeRecording(events_); }

 private:
  struct Finger {
    std::int32_t id;
    Point at;  // mm
  };
  void frame(const std::vector<Finger>& fingers, std::int32_t state);
  // Fingers land, each moving along its own path of equal length, one frame per point.
  void move(std::vector<Finger>& fingers, const std::vector<std::vector<Point>>& paths);

  std::vector<RecordedEvent> events_;
  std::vector<Finger> down_;
  double now_ = 0;
  std::int32_t nextId_ = 1;
};

}  // namespace vt::e2e
