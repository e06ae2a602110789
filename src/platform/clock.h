#pragma once

namespace vt {

// Absolute time in seconds as a double. Only differences are used for gesture timing; the
// diagnostic log turns it into a local date. The epoch is the platform's (2001-01-01 UTC on the
// desktop the behaviour was first defined for); `unixTime` converts for date formatting.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  static constexpr double kUnixEpochOffset = 978307200.0;
  double unixTime() const { return now() + kUnixEpochOffset; }
  // Blocks the calling thread (the 4 ms pauses between posted key events).
  virtual void sleep(double seconds) = 0;
};

}  // namespace vt
