#pragma once

#include <functional>

#include "platform/clock.h"

namespace vt {

// The machine's clocks: `now` from the monotonic clock (seconds since an arbitrary moment, such
// as the machine's start), `unixTime` from the wall clock.
class SystemClock : public Clock {
 public:
  // Seconds since 1970-01-01 UTC.
  using WallClock = std::function<double()>;
  static double systemWallClock();

  // `wall` stands in for the machine's wall clock (tests step it back and forth).
  explicit SystemClock(WallClock wall = systemWallClock) : wall_(std::move(wall)) {}

  double now() const override;
  double unixTime() const override { return wall_(); }
  void sleep(double seconds) override;

 private:
  WallClock wall_;
};

}  // namespace vt
