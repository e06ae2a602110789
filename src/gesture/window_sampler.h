#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "gesture/engine_contacts.h"

namespace vt {

class DebugLog;

// Measures one hold-and-slide touch for the settings window's window-gesture learning instead
// of acting on it: how far the held finger drifted, how far and which way the other slid.
// Main thread only; positions in trackpad millimetres.
class WindowSampler {
 public:
  static constexpr double kMinSlideMM = 2;  // a sampled slide must be longer than this

  // One measured touch, as the learning flow takes it.
  struct Sample {
    double drift = 0;    // the held finger's largest distance from where it landed
    double dist = 0;     // the slider's distance from where it landed
    bool up = false;     // the slider moved away from the user
    bool right = false;  // the slider ended right of the held finger
    double spread = 0;   // the fingers' distance at touch-down
  };

  explicit WindowSampler(DebugLog& log) : log_(log) {}

  // Starts measuring the two touching contacts, `spread` mm apart.
  void start(const Touching& touching, Size pad, double spread);
  // One frame of the sampled touch. False once it is no longer the sampled pair of fingers (one
  // lifted, was replaced, or a third came): the sample is then over.
  bool follow(const Touching& touching, Size pad);
  // The finished sample, logged, when it has a clear slide; nothing otherwise.
  std::optional<Sample> finish();

 private:
  double spread_ = 0;
  std::map<std::int32_t, Point> start_;
  std::map<std::int32_t, Point> last_;
  std::map<std::int32_t, double> max_;
  DebugLog& log_;
};

}  // namespace vt
