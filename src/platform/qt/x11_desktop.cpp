/*
 * Issues small synchronous xcb requests on the X connection Qt already holds, reached through Qt's
 * native interface, and turns their replies into plain answers. Each reply xcb allocates is
 * wrapped so that free releases it when the wrapper leaves scope. Every call looks for the
 * connection first and falls back when there is none. Tray watching keeps two interned atoms at
 * file scope: watchSystemTrayManager must run before isSystemTrayManagerMessage can recognise
 * anything, since until then the manager atom is none.
 */
#include "platform/qt/x11_desktop.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace vt::x11 {
namespace {

xcb_connection_t* connection() {
  // qGuiApp is null before a QGuiApplication exists, and the native interface is null on a
  // platform other than X11; both cases give no connection.
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

// Owns a reply that xcb allocated with malloc; a failed request gives a null reply, and the
// wrapper stays null.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::char_traits<char>::length(name));
  // With only_if_exists set to 0 the server creates the atom if it is new; a failed reply gives
  // XCB_ATOM_NONE.
  auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

std::optional<std::uint32_t> pressedMouseButtons() {
  xcb_connection_t* c = connection();
  if (!c) return std::nullopt;
  // Only the first screen's root window is used.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  auto reply = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
  if (!reply) return std::nullopt;
  // Remaps X buttons to this program's bit order: button 1 (left) to bit 0, button 3 (right) to
  // bit 1, button 2 (middle) to bit 2. For example, left and middle held give 0b101 = 5.
  std::uint32_t bits = 0;
  if (reply->mask & XCB_BUTTON_MASK_1) bits |= 1u;
  if (reply->mask & XCB_BUTTON_MASK_3) bits |= 2u;
  if (reply->mask & XCB_BUTTON_MASK_2) bits |= 4u;
  return bits;
}

bool compositingManagerRunning() {
  xcb_connection_t* c = connection();
  if (!c) return true;
  // The manager of the first screen owns this selection while it runs.
  auto reply = owned(xcb_get_selection_owner_reply(
      c, xcb_get_selection_owner(c, atom(c, "_NET_WM_CM_S0")), nullptr));
  // A failed reply counts as no manager running.
  return reply && reply->owner != XCB_NONE;
}

void setRootBackground(std::uint32_t rgb) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  // The pixel value is written unchanged. Clearing with zero width and height clears to the
  // window's edges, so the root repaints in the new colour. The flush sends both requests, since
  // nothing waits on a reply.
  xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &rgb);
  xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
  xcb_flush(c);
}

bool isOverrideRedirect(WId id) {
  xcb_connection_t* c = connection();
  // Id 0 names no window, so no request is sent for it.
  if (!c || id == 0) return false;
  auto reply = owned(xcb_get_window_attributes_reply(
      c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(id)), nullptr));
  return reply && reply->override_redirect;
}

void roundTrip() {
  xcb_connection_t* c = connection();
  if (!c) return;
  // The reply is thrown away; waiting for any reply makes the server handle every earlier request
  // first, and the focus query is just a request that has a reply.
  owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace vt::x11

namespace vt::x11 {

namespace {

// Both are filled by watchSystemTrayManager; while the manager atom is still XCB_ATOM_NONE,
// isSystemTrayManagerMessage answers false.
xcb_atom_t trayManagerAtom = XCB_ATOM_NONE;
xcb_atom_t traySelectionAtom = XCB_ATOM_NONE;

}  // namespace

bool watchSystemTrayManager() {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return false;
  trayManagerAtom = atom(c, "MANAGER");
  traySelectionAtom = atom(c, "_NET_SYSTEM_TRAY_S0");
  auto attributes = owned(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, screen->root), nullptr));
  if (!attributes) return false;
  // OR-ing into the mask this client already selected keeps Qt's own root-window events, which
  // replacing the mask would drop. Structure-notify on the root is the mask a tray's MANAGER
  // broadcast is sent with.
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  return true;
}

// Checks the ICCCM MANAGER layout: 32-bit format, with the selection atom in the second data word
// (the first holds a timestamp).
bool isSystemTrayManagerMessage(const void* xcbEvent) {
  const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
  if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE || trayManagerAtom == XCB_ATOM_NONE)
    return false;
  const auto* message = static_cast<const xcb_client_message_event_t*>(xcbEvent);
  return message->type == trayManagerAtom && message->format == 32 &&
         message->data.data32[1] == traySelectionAtom;
}

std::optional<bool> systemTrayOwned() {
  xcb_connection_t* c = connection();
  if (!c) return std::nullopt;
  const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S0");
  // If the selection atom cannot be interned, the answer is false rather than nothing.
  if (selection == XCB_ATOM_NONE) return false;
  auto reply =
      owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  return reply && reply->owner != XCB_NONE;
}

}  // namespace vt::x11
