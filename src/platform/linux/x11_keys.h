#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/linux/x11_types.h"

// The key vocabulary of the program (virtual key codes of an ANSI keyboard and 64-bit event
// flags, as bindings store them) translated to X11 keysyms. Pure tables: nothing here talks to a
// server.
namespace vt::x11keys {

// One row of the table from virtual key codes to keysyms. Each code and each keysym appears once,
// so the table answers both directions.
struct KeyEntry {
  std::uint16_t virtualKey;
  X11KeySym keysym;
};
std::span<const KeyEntry> keyTable();

std::optional<X11KeySym> keysymFor(std::uint16_t virtualKey);
std::optional<std::uint16_t> virtualKeyFor(X11KeySym keysym);

// The four modifiers in pressing and printing order, with the event-flag mask of each, the
// virtual key codes of its left and right keys and the device bits that tell the two apart.
// On X11, "cmd" is the Super key and "opt" is Alt.
enum class Modifier { control, option, shift, command };
struct ModifierKeys {
  Modifier modifier;
  std::uint64_t mask;
  std::uint16_t leftKey;
  std::uint16_t rightKey;
  std::uint64_t leftBit;
  std::uint64_t rightBit;
};
inline constexpr std::array<ModifierKeys, 4> kModifiers{{
    {Modifier::control, 0x40000, 59, 62, 0x1, 0x2000},
    {Modifier::option, 0x80000, 58, 61, 0x20, 0x40},
    {Modifier::shift, 0x20000, 56, 60, 0x2, 0x4},
    {Modifier::command, 0x100000, 55, 54, 0x8, 0x10},
}};
const ModifierKeys& modifierKeys(Modifier modifier);
// Keys that change the modifier flags instead of typing: the eight modifier keys and caps lock.
bool isModifierKey(std::uint16_t virtualKey);

// Which modifiers are down, and for each whether only its right key is down; the event flags
// they make (mask plus the left or right device bit).
struct ModifierState {
  std::array<bool, 4> down{};       // indexed like kModifiers
  std::array<bool, 4> rightOnly{};  // the right key is down and the left one is not
};
std::uint64_t flagsFor(const ModifierState& state);

// System media keys. The key types are the platform's auxiliary-key numbers the actions use
// (16 play/pause, 17 next, 18 previous, 0 sound up, 1 sound down, 7 mute).
enum class MediaKey { playPause, next, previous, volumeUp, volumeDown, mute };
std::optional<MediaKey> mediaKeyForKeyType(int keyType);
X11KeySym keysymFor(MediaKey key);

}  // namespace vt::x11keys
