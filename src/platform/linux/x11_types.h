#pragma once

// Xlib's basic types, named without including Xlib: its macros (KeyPress, None, Bool, Status,
// ...) clash with toolkit names in any file that includes both.
struct _XDisplay;
union _XEvent;

namespace vt {

using X11Display = _XDisplay;     // Display
using X11Event = _XEvent;         // XEvent
using X11Window = unsigned long;  // Window
using X11Atom = unsigned long;    // Atom
using X11KeySym = unsigned long;  // KeySym
inline constexpr X11Window kNoX11Window = 0;

}  // namespace vt
