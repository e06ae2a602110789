#pragma once

namespace vt {

// Time in seconds as a double, in two kinds. `now` is the program's time for every duration and
// deadline: it only moves forward, at a steady pace, whatever happens to the date (a clock set
// back by hand or by the network, a time zone change), so a wait of 0.8 s is never an hour.
// `unixTime` is the date, seconds since 1970-01-01 UTC, only for what is shown or written as a
// date.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
  // The date's epoch on the desktop the behaviour was first defined for (2001-01-01 UTC): a
  // clock whose `now` counts from there has the date at `now() + kUnixEpochOffset`.
  static constexpr double kUnixEpochOffset = 978307200.0;
  virtual double unixTime() const { return now() + kUnixEpochOffset; }
  // Blocks the calling thread (the 4 ms pauses between posted key events).
  virtual void sleep(double seconds) = 0;
};

}  // namespace vt
