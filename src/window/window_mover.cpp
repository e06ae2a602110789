#include "window/window_mover.h"

namespace vt {

bool WindowMover::begin() { return false; }
void WindowMover::move(double, double) {}
void WindowMover::resize(double, double) {}
void WindowMover::flush() {}
void WindowMover::end() {}
bool WindowMover::isActive() const { return false; }

}  // namespace vt
