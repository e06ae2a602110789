#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "touch/touch_point.h"

namespace vt {

class Clock;

// Writes a running session in the replay format, one line per trackpad frame and per key press
// the event tap saw, with times in seconds since the recording began. `velkintouch --record FILE`
// uses it; `velkintouch-replay FILE` plays the file back on the simulated desktop.
class SessionRecorder {
 public:
  using Sink = std::function<void(const std::string& line)>;

  SessionRecorder(const Clock& clock, Sink sink);

  void frame(const TouchFrame& touches, Size pad);
  void keyPress(std::uint16_t keyCode);

 private:
  double elapsed() const;

  const Clock& clock_;
  Sink sink_;
  double start_;
};

}  // namespace vt
