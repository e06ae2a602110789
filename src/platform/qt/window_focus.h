#pragma once

#include <QByteArray>

namespace vt {

// Whether a native event of a window is only the focus change a keyboard grab announces: on X11
// the server tells the focused window that it lost the focus when anyone (the program's own
// event tap recording a shortcut, a menu, another program) grabs the whole keyboard, and that it
// has it again when the grab ends, while the focus itself never moved. Qt takes the first for a
// loss of focus and deactivates the window a moment later. A focus that really moves while the
// keyboard is grabbed (the window manager activating another window) comes as a change of its
// own and is not one of these. False for every other event and on other window systems.
bool isGrabFocusChange(const QByteArray& eventType, const void* message);

}  // namespace vt
