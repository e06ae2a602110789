#include "platform/linux/x11_keyboard_adapter.h"

#include "platform/linux/x11_keys.h"

namespace vt {
namespace {

// The media key event's data1: key type in the high half, then 0xA for the press or 0xB for the
// release in the next byte.
constexpr std::int64_t kMediaPress = 0xA;

// The key a combination types when its main key goes down; none for the other events.
std::optional<std::uint16_t> keyToType(int code, bool down) {
  if (!down || code < 0 || code > 0xFFFF) return std::nullopt;
  auto key = static_cast<std::uint16_t>(code);
  if (x11keys::isModifierKey(key)) return std::nullopt;
  return key;
}

}  // namespace

X11KeyboardAdapter::X11KeyboardAdapter(X11Connection& connection) : keyboard_(connection) {}

void X11KeyboardAdapter::postKey(int code, bool down, std::uint64_t flags) {
  if (auto key = keyToType(code, down)) keyboard_.post(*key, flags);
}

void X11KeyboardAdapter::postKeyToPid(int pid, int code, bool down, std::uint64_t flags) {
  if (auto key = keyToType(code, down)) keyboard_.postToPid(*key, flags, pid);
}

void X11KeyboardAdapter::postMediaKey(std::int64_t data1, std::uint64_t) {
  if (data1 < 0 || (data1 >> 16) > 0xFFFF || ((data1 >> 8) & 0xFF) != kMediaPress) return;
  auto keyType = static_cast<int>(data1 >> 16);
  if (auto key = x11keys::mediaKeyForKeyType(keyType)) keyboard_.postMediaKey(*key);
}

}  // namespace vt
