#pragma once

#include <cstdint>
#include <optional>

// The program's key vocabulary (virtual key codes of an ANSI keyboard, media key types) as Linux
// input event codes (KEY_*), which the Wayland compositor's fake-input protocol takes. Both name
// the key's place on the keyboard, not the character it types, so the table needs no layout.
namespace vt::evdevkeys {

std::optional<std::uint32_t> codeFor(std::uint16_t virtualKey);
// The other way: the virtual key code of a Linux input event code; none for a key without one.
std::optional<std::uint16_t> virtualKeyFor(std::uint32_t code);
// Media key types: 16 play/pause, 17 next, 18 previous, 0 sound up, 1 sound down, 7 mute.
std::optional<std::uint32_t> codeForMediaKey(int keyType);

}  // namespace vt::evdevkeys
