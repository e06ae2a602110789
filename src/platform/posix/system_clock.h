#pragma once

#include "platform/clock.h"

namespace vt {

class SystemClock : public Clock {
 public:
  double now() const override;
  void sleep(double seconds) override;
};

}  // namespace vt
