/*
 * Filters native Qt events down to X11 focus-in or focus-out notices whose mode marks a keyboard
 * grab starting or ending. Null messages and non-xcb event types answer false.
 */
#include "platform/qt/window_focus.h"

#include <xcb/xcb.h>

namespace vt {

bool isGrabFocusChange(const QByteArray& eventType, const void* message) {
  if (!message || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Clearing the high bit, which the server sets on events a client sent, lets forwarded focus
  // events match too.
  const auto type = event->response_type & ~0x80;
  if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT) return false;
  // Focus-in and focus-out events share their layout.
  const auto mode = static_cast<const xcb_focus_in_event_t*>(message)->mode;
  return mode == XCB_NOTIFY_MODE_GRAB || mode == XCB_NOTIFY_MODE_UNGRAB;
}

}  // namespace vt
