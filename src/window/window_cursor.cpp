#include "window/window_cursor.h"

namespace vt {

WindowCursor& WindowCursor::shared() {
  static WindowCursor* instance = new WindowCursor();
  return *instance;
}

void WindowCursor::show(bool resize) {
  shown_ = true;
  resize_ = resize;
  record(resize ? "show resize" : "show move");
}

void WindowCursor::hide() {
  shown_ = false;
  record("hide");
}

}  // namespace vt
