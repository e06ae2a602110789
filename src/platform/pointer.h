#pragma once

namespace vt {

// The system pointer on the main display. The system counts hides: every hide needs one show
// before the pointer is seen again, so callers keep the two balanced.
class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void hideCursor() = 0;
  virtual void showCursor() = 0;
};

}  // namespace vt
