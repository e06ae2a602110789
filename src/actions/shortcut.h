#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class Clock;
class Keyboard;

// One key combination: a virtual key code and the event flags of its modifiers. The text
// notation joins lower-case names with "+", modifiers first in the fixed order ctrl, opt,
// shift, cmd ("ctrl+shift+cmd+4"); "rctrl", "ropt", "rshift" and "rcmd" name the right-hand keys.
struct Shortcut {
  std::uint16_t key = 0;
  std::uint64_t flags = 0;

  // Reads the notation, case-insensitively, with the glyphs "⌘", "⇧", "⌥", "^" and the aliases
  // "command", "option", "alt", "control" accepted. None when no key is named.
  static std::optional<Shortcut> parse(std::string_view text);
  // Prints the notation; none when the key code has no name.
  static std::optional<std::string> string(std::uint16_t key, std::uint64_t flags);
  // The normalised notation of a text: parse, then print.
  static std::optional<std::string> stringOf(std::string_view text);
  // The text with key glyphs for display, modifiers first ("⇧⌘4"); never fails.
  static std::string pretty(std::string_view text);
  // The text with the key names PC keyboards carry, modifiers first and joined by "+"
  // ("Ctrl+Shift+K", "Super+Alt+←"); never fails.
  static std::string named(std::string_view text);
  // Whether `code` is one of the eight left or right modifier keys.
  static bool isModifierKey(int code);

  // Presses the modifiers one by one, then the key, and releases them in reverse order,
  // system-wide, pausing 4 ms after each event. Blocks the calling thread meanwhile.
  void post(Keyboard& keyboard, Clock& clock) const;
  // Sends only the key's down and up, carrying the flags, to one process; 4 ms after each.
  void postToPid(Keyboard& keyboard, Clock& clock, int pid) const;

  bool operator==(const Shortcut&) const = default;
};

}  // namespace vt
