#include "platform/qt/x11_desktop.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace vt::x11 {
namespace {

xcb_connection_t* connection() {
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::char_traits<char>::length(name));
  auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string atomName(xcb_connection_t* c, xcb_atom_t value) {
  auto reply = owned(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, value), nullptr));
  if (!reply) return {};
  return std::string(xcb_get_atom_name_name(reply.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  auto reply = owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
  std::vector<xcb_atom_t> atoms;
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM) return atoms;
  const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  atoms.assign(data, data + reply->value_len);
  return atoms;
}

}  // namespace

std::optional<std::uint32_t> pressedMouseButtons() {
  xcb_connection_t* c = connection();
  if (!c) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  auto reply = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
  if (!reply) return std::nullopt;
  std::uint32_t bits = 0;
  if (reply->mask & XCB_BUTTON_MASK_1) bits |= 1u;
  if (reply->mask & XCB_BUTTON_MASK_3) bits |= 2u;
  if (reply->mask & XCB_BUTTON_MASK_2) bits |= 4u;
  return bits;
}

void keepOnEveryWorkspace(WId id) {
  xcb_connection_t* c = connection();
  if (!c || id == 0) return;
  const auto window = static_cast<xcb_window_t>(id);
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  std::vector<xcb_atom_t> states = atomList(c, window, state);
  for (const char* name :
       {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t wanted = atom(c, name);
    if (wanted != XCB_ATOM_NONE && std::find(states.begin(), states.end(), wanted) == states.end())
      states.push_back(wanted);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  const std::uint32_t allDesktops = 0xFFFFFFFF;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_DESKTOP"),
                      XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
  xcb_flush(c);
}

void setRootBackground(std::uint32_t rgb) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &rgb);
  xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
  xcb_flush(c);
}

std::vector<std::string> windowStates(WId id) {
  std::vector<std::string> names;
  xcb_connection_t* c = connection();
  if (!c || id == 0) return names;
  for (xcb_atom_t value : atomList(c, static_cast<xcb_window_t>(id), atom(c, "_NET_WM_STATE")))
    names.push_back(atomName(c, value));
  return names;
}

std::optional<std::uint32_t> windowDesktop(WId id) {
  xcb_connection_t* c = connection();
  if (!c || id == 0) return std::nullopt;
  auto reply = owned(
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, static_cast<xcb_window_t>(id),
                                              atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
                             nullptr));
  if (!reply || reply->format != 32 || reply->value_len < 1) return std::nullopt;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace vt::x11
