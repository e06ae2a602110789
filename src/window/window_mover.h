#pragma once

namespace vt {

// Grabs the window under the pointer and moves or resizes it during window mode, and carries
// out the one-shot window commands. (The instance interface the gesture engine relies on; the
// accessibility work behind it is filled in with the window-control subsystem.)
class WindowMover {
 public:
  WindowMover() = default;
  virtual ~WindowMover() = default;

  // Grabs the window under the pointer; true when there is one.
  bool begin();
  // Moves or resizes the grabbed window by a delta in accessibility space (y down).
  void move(double dx, double dy);
  void resize(double dw, double dh);
  // Writes any frame held back by the write throttle.
  void flush();
  void end();
  bool isActive() const;
};

}  // namespace vt
