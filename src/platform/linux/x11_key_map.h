#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/linux/x11_keys.h"

namespace vt {

// The keys held down on a keyboard, by X keycode.
using X11KeyBits = std::bitset<256>;

// A key in the program's vocabulary: virtual key code and event flags.
struct X11KeyCombination {
  std::uint16_t virtualKey = 0;
  std::uint64_t flags = 0;
  friend bool operator==(const X11KeyCombination&, const X11KeyCombination&) = default;
};

// The keys held down on the display now (XQueryKeymap).
X11KeyBits keysDownOn(X11Display* display);

// One synthetic key transition.
struct X11KeyStep {
  unsigned keycode = 0;
  bool down = false;
  friend bool operator==(const X11KeyStep&, const X11KeyStep&) = default;
};

// A snapshot of the server's keyboard mapping (keysyms per keycode, and which keycodes drive
// which modifier), answering the questions of key posting and key recording in the program's own
// vocabulary. Once loaded it needs no server, so it can be built by hand in tests.
class X11KeyMap {
 public:
  // Empty: knows no key.
  X11KeyMap() = default;
  // `keysyms[i]` lists the keysyms of keycode `minKeycode + i` (first group unshifted, first
  // group shifted, then the further groups); `modifierKeycodes[i]` the keycodes of modifier i
  // (Shift, Lock, Control, Mod1 ... Mod5).
  X11KeyMap(unsigned minKeycode, std::vector<std::vector<X11KeySym>> keysyms,
            std::array<std::vector<unsigned>, 8> modifierKeycodes);
  // The mapping the server uses now (two round trips).
  static X11KeyMap load(X11Display* display);

  // The keycode that types `keysym`, preferring one where it needs no shift or other group.
  std::optional<unsigned> keycodeFor(X11KeySym keysym) const;
  std::optional<unsigned> keycodeForVirtualKey(std::uint16_t virtualKey) const;
  // The virtual key of a keycode: its unshifted keysym, or its shifted one (keypad digits).
  std::optional<std::uint16_t> virtualKeyFor(unsigned keycode) const;

  // The X state bit of a modifier (ShiftMask, ControlMask, the Mod bit holding Alt or Super);
  // 0 when no key of the keyboard drives it.
  unsigned maskFor(x11keys::Modifier modifier) const;
  // X state bits for the modifiers in event flags.
  unsigned stateFor(std::uint64_t flags) const;
  // Event flags from the keys held down, with the device bit of the side held.
  std::uint64_t flagsFor(const X11KeyBits& held) const;
  // Event flags from an event's state; the keys held only tell left from right.
  std::uint64_t flagsFor(unsigned state, const X11KeyBits& held) const;

  // The key transitions that type `virtualKey` with the modifiers of `flags`, given the keys
  // held now: wanted modifiers not yet down are pressed (the right key when the flags hold the
  // right device bit) in the order control, option, shift, command and released in reverse after
  // the key; modifier keys held but not wanted are let go first and not pressed again. (Synthetic
  // input can only let go of keys synthetic input pressed, such as a modifier another tool left
  // stuck; pressing a key back that the user holds would leave it stuck once the user lets go.)
  // A modifier key the keyboard lacks is left out. Absent when the keyboard has no key for
  // `virtualKey`.
  std::optional<std::vector<X11KeyStep>> plan(std::uint16_t virtualKey, std::uint64_t flags,
                                              const X11KeyBits& held) const;

 private:
  // Flags from `state` when given, else from the held keys alone.
  std::uint64_t flags(std::optional<unsigned> state, const X11KeyBits& held) const;
  std::optional<x11keys::Modifier> modifierOf(unsigned keycode) const;
  bool isRightKey(unsigned keycode) const;
  X11KeySym keysymAt(unsigned keycode, std::size_t column) const;

  unsigned minKeycode_ = 8;
  std::vector<std::vector<X11KeySym>> keysyms_;
  std::array<std::vector<unsigned>, 8> modifierKeycodes_;
  std::array<int, 4> modifierIndex_{-1, -1, -1, -1};  // per x11keys::Modifier, -1 when absent
};

}  // namespace vt
