#include "platform/linux/x11_cursor.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "platform/linux/x11_connection.h"

namespace vt {

X11CursorHider::X11CursorHider(X11Connection& connection) : connection_(connection) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  available_ = connection_.isAlive() &&
               XFixesQueryExtension(connection_.display(), &eventBase, &errorBase) &&
               XFixesQueryVersion(connection_.display(), &major, &minor) && major >= 4;
}

X11CursorHider::~X11CursorHider() {
  while (hidden_ > 0) show();
}

bool X11CursorHider::hide() {
  if (!available_ || !connection_.isAlive()) return false;
  auto watch = connection_.check();
  XFixesHideCursor(connection_.display(), connection_.root());
  if (!watch.ok()) return false;
  ++hidden_;
  return true;
}

bool X11CursorHider::show() {
  if (hidden_ == 0) return false;
  // Counted down even when the show fails: a server that refused it, or that lost the
  // connection along with our hides, is owed nothing more.
  --hidden_;
  if (!connection_.isAlive()) return false;
  auto watch = connection_.check();
  XFixesShowCursor(connection_.display(), connection_.root());
  return watch.ok();
}

}  // namespace vt
