#include "platform/linux/x11_key_map.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

namespace vt {

using x11keys::kModifiers;
using x11keys::Modifier;

namespace {

constexpr std::size_t kModifierCount = kModifiers.size();

bool isOneOf(KeySym keysym, std::initializer_list<KeySym> keysyms) {
  return std::find(keysyms.begin(), keysyms.end(), keysym) != keysyms.end();
}

}  // namespace

X11KeyBits keysDownOn(X11Display* display) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  X11KeyBits held;
  for (std::size_t keycode = 0; keycode < held.size(); ++keycode)
    held[keycode] = (static_cast<unsigned char>(keys[keycode / 8]) >> (keycode % 8)) & 1u;
  return held;
}

X11KeyMap::X11KeyMap(unsigned minKeycode, std::vector<std::vector<KeySym>> keysyms,
                     std::array<std::vector<unsigned>, 8> modifierKeycodes)
    : minKeycode_(minKeycode),
      keysyms_(std::move(keysyms)),
      modifierKeycodes_(std::move(modifierKeycodes)) {
  // Shift and Control have fixed state bits; Alt and Super live on whichever Mod bit the keymap
  // gives their keys.
  modifierIndex_[static_cast<std::size_t>(Modifier::shift)] = ShiftMapIndex;
  modifierIndex_[static_cast<std::size_t>(Modifier::control)] = ControlMapIndex;
  for (int index = Mod1MapIndex; index <= Mod5MapIndex; ++index) {
    for (unsigned keycode : modifierKeycodes_[static_cast<std::size_t>(index)]) {
      KeySym keysym = keysymAt(keycode, 0);
      int& option = modifierIndex_[static_cast<std::size_t>(Modifier::option)];
      int& command = modifierIndex_[static_cast<std::size_t>(Modifier::command)];
      if (option < 0 && isOneOf(keysym, {XK_Alt_L, XK_Alt_R})) option = index;
      if (command < 0 && isOneOf(keysym, {XK_Super_L, XK_Super_R})) command = index;
    }
  }
}

X11KeyMap X11KeyMap::load(Display* display) {
  int minKeycode = 0;
  int maxKeycode = 0;
  XDisplayKeycodes(display, &minKeycode, &maxKeycode);
  int perKeycode = 0;
  KeySym* keysyms = XGetKeyboardMapping(display, static_cast<KeyCode>(minKeycode),
                                        maxKeycode - minKeycode + 1, &perKeycode);
  std::vector<std::vector<KeySym>> table;
  if (keysyms != nullptr && perKeycode > 0) {
    for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
      const KeySym* row = keysyms + static_cast<std::ptrdiff_t>(keycode - minKeycode) * perKeycode;
      table.emplace_back(row, row + perKeycode);
    }
  }
  if (keysyms != nullptr) XFree(keysyms);

  std::array<std::vector<unsigned>, 8> modifiers;
  if (XModifierKeymap* map = XGetModifierMapping(display)) {
    for (int index = 0; index < 8; ++index) {
      for (int slot = 0; slot < map->max_keypermod; ++slot) {
        KeyCode keycode = map->modifiermap[index * map->max_keypermod + slot];
        if (keycode != 0) modifiers[static_cast<std::size_t>(index)].push_back(keycode);
      }
    }
    XFreeModifiermap(map);
  }
  return X11KeyMap(static_cast<unsigned>(minKeycode), std::move(table), std::move(modifiers));
}

KeySym X11KeyMap::keysymAt(unsigned keycode, std::size_t column) const {
  if (keycode < minKeycode_ || keycode - minKeycode_ >= keysyms_.size()) return NoSymbol;
  const std::vector<KeySym>& row = keysyms_[keycode - minKeycode_];
  return column < row.size() ? row[column] : NoSymbol;
}

std::optional<unsigned> X11KeyMap::keycodeFor(KeySym keysym) const {
  if (keysym == NoSymbol) return std::nullopt;
  std::size_t columns = 0;
  for (const auto& row : keysyms_) columns = std::max(columns, row.size());
  for (std::size_t column = 0; column < columns; ++column) {
    for (std::size_t i = 0; i < keysyms_.size(); ++i) {
      if (column < keysyms_[i].size() && keysyms_[i][column] == keysym)
        return minKeycode_ + static_cast<unsigned>(i);
    }
  }
  return std::nullopt;
}

std::optional<unsigned> X11KeyMap::keycodeForVirtualKey(std::uint16_t virtualKey) const {
  std::optional<KeySym> keysym = x11keys::keysymFor(virtualKey);
  return keysym ? keycodeFor(*keysym) : std::nullopt;
}

std::optional<std::uint16_t> X11KeyMap::virtualKeyFor(unsigned keycode) const {
  for (std::size_t column : {0, 1}) {
    KeySym keysym = keysymAt(keycode, column);
    if (keysym == NoSymbol) continue;
    if (auto virtualKey = x11keys::virtualKeyFor(keysym)) return virtualKey;
  }
  return std::nullopt;
}

unsigned X11KeyMap::maskFor(Modifier modifier) const {
  int index = modifierIndex_[static_cast<std::size_t>(modifier)];
  if (index < 0 || modifierKeycodes_[static_cast<std::size_t>(index)].empty()) return 0;
  return 1u << index;
}

unsigned X11KeyMap::stateFor(std::uint64_t flags) const {
  unsigned state = 0;
  for (const auto& keys : kModifiers)
    if ((flags & keys.mask) == keys.mask) state |= maskFor(keys.modifier);
  return state;
}

std::optional<Modifier> X11KeyMap::modifierOf(unsigned keycode) const {
  for (const auto& keys : kModifiers) {
    int index = modifierIndex_[static_cast<std::size_t>(keys.modifier)];
    if (index < 0) continue;
    const auto& keycodes = modifierKeycodes_[static_cast<std::size_t>(index)];
    if (std::find(keycodes.begin(), keycodes.end(), keycode) != keycodes.end())
      return keys.modifier;
  }
  return std::nullopt;
}

bool X11KeyMap::isRightKey(unsigned keycode) const {
  return isOneOf(keysymAt(keycode, 0),
                 {XK_Shift_R, XK_Control_R, XK_Alt_R, XK_Super_R, XK_Meta_R, XK_Hyper_R});
}

std::uint64_t X11KeyMap::flagsFor(const X11KeyBits& held) const {
  return flags(std::nullopt, held);
}

std::uint64_t X11KeyMap::flagsFor(unsigned state, const X11KeyBits& held) const {
  return flags(state, held);
}

std::uint64_t X11KeyMap::flags(std::optional<unsigned> state, const X11KeyBits& held) const {
  std::array<bool, kModifierCount> left{};
  std::array<bool, kModifierCount> right{};
  for (unsigned keycode = 0; keycode < held.size(); ++keycode) {
    if (!held.test(keycode)) continue;
    if (auto modifier = modifierOf(keycode)) {
      auto i = static_cast<std::size_t>(*modifier);
      (isRightKey(keycode) ? right : left)[i] = true;
    }
  }
  x11keys::ModifierState modifiers;
  for (std::size_t i = 0; i < kModifierCount; ++i) {
    unsigned mask = maskFor(kModifiers[i].modifier);
    modifiers.down[i] = state ? (mask != 0 && (*state & mask) != 0) : (left[i] || right[i]);
    modifiers.rightOnly[i] = right[i] && !left[i];
  }
  return x11keys::flagsFor(modifiers);
}

std::optional<std::vector<X11KeyStep>> X11KeyMap::plan(std::uint16_t virtualKey,
                                                       std::uint64_t flags,
                                                       const X11KeyBits& held) const {
  std::optional<unsigned> key = keycodeForVirtualKey(virtualKey);
  if (!key) return std::nullopt;
  std::vector<unsigned> letGo;
  std::vector<unsigned> pressed;
  for (const auto& keys : kModifiers) {
    std::vector<unsigned> down;
    for (unsigned keycode = 0; keycode < held.size(); ++keycode)
      if (held.test(keycode) && modifierOf(keycode) == keys.modifier) down.push_back(keycode);
    bool wanted = (flags & keys.mask) == keys.mask;
    if (!wanted) {
      letGo.insert(letGo.end(), down.begin(), down.end());
    } else if (down.empty()) {
      bool rightSide = (flags & keys.rightBit) != 0;
      if (auto keycode = keycodeForVirtualKey(rightSide ? keys.rightKey : keys.leftKey))
        pressed.push_back(*keycode);
    }
  }
  std::vector<X11KeyStep> steps;
  for (unsigned keycode : letGo) steps.push_back({keycode, false});
  for (unsigned keycode : pressed) steps.push_back({keycode, true});
  steps.push_back({*key, true});
  steps.push_back({*key, false});
  for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) steps.push_back({*it, false});
  return steps;
}

}  // namespace vt
