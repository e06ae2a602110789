#pragma once

#include "platform/linux/x11_cursor.h"
#include "platform/pointer.h"

namespace vt {

// Pointer hiding on an X display through XFixes (main thread). The hider keeps the count: a show
// is only sent for a hide that was, and whatever is still hidden is shown again when this goes.
class X11Pointer : public Pointer {
 public:
  // `connection` is the main thread's and outlives this.
  explicit X11Pointer(X11Connection& connection) : hider_(connection) {}

  void hideCursor() override { hider_.hide(); }
  void showCursor() override { hider_.show(); }

  int hiddenCount() const { return hider_.hiddenCount(); }

 private:
  X11CursorHider hider_;
};

}  // namespace vt
