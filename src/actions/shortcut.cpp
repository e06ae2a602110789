/*
 * Converts key combinations between the stored text notation ("shift+cmd+4") and a key code with
 * modifier flags, builds the two display forms of that text, and posts a combination as key
 * events. parse normalises glyphs into tokens, splits on '+', and turns modifier names, aliases
 * and right-hand names into each modifier's mask plus a device bit; the remaining piece gives the
 * key code. string goes back the other way. pretty and named read the tokens directly without
 * parsing. post presses the modifiers, then the key, then releases them in reverse, pausing after
 * every event.
 */
#include "actions/shortcut.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace vt {
namespace {

// One modifier key: its left and right token, the flag mask both sides share, the key code of each
// side, and the device bit that tells which side was meant.
struct Modifier {
  std::string_view name;
  std::string_view rightName;
  std::uint64_t mask;
  int leftCode;
  int rightCode;
  std::uint64_t leftBit;
  std::uint64_t rightBit;
};

// In printing and pressing order.
constexpr std::array<Modifier, 4> kModifiers{{
    {"ctrl", "rctrl", EventFlags::control, 59, 62, 0x1, 0x2000},
    {"opt", "ropt", EventFlags::option, 58, 61, 0x20, 0x40},
    {"shift", "rshift", EventFlags::shift, 56, 60, 0x2, 0x4},
    {"cmd", "rcmd", EventFlags::command, 55, 54, 0x8, 0x10},
}};

// An extra name that parse reads as the left-hand key of the modifier at `modifier`; string never
// prints these names.
struct Alias {
  std::string_view name;
  std::size_t modifier;  // index into kModifiers
};

constexpr std::array<Alias, 4> kAliases{{
    {"control", 0},
    {"option", 1},
    {"alt", 1},
    {"command", 3},
}};

struct KeyName {
  std::string_view name;
  std::uint16_t code;
};

// Names of the ANSI layout's virtual key codes, read in both directions. Where a code has two
// names, printing uses the shorter one. "print" is the key PC keyboards label Print Screen, which
// the Mac reads as F13; Linux desktops take their screenshots with it.
constexpr std::array<KeyName, 71> kKeyNames{{
    {"a", 0},      {"s", 1},       {"d", 2},      {"f", 3},       {"h", 4},       {"g", 5},
    {"z", 6},      {"x", 7},       {"c", 8},      {"v", 9},       {"b", 11},      {"q", 12},
    {"w", 13},     {"e", 14},      {"r", 15},     {"y", 16},      {"t", 17},      {"o", 31},
    {"u", 32},     {"i", 34},      {"p", 35},     {"l", 37},      {"j", 38},      {"k", 40},
    {"n", 45},     {"m", 46},      {"1", 18},     {"2", 19},      {"3", 20},      {"4", 21},
    {"6", 22},     {"5", 23},      {"9", 25},     {"7", 26},      {"8", 28},      {"0", 29},
    {"=", 24},     {"-", 27},      {"]", 30},     {"[", 33},      {"'", 39},      {";", 41},
    {"\\", 42},    {",", 43},      {"/", 44},     {".", 47},      {"`", 50},      {"return", 36},
    {"enter", 36}, {"tab", 48},    {"space", 49}, {"delete", 51}, {"esc", 53},    {"escape", 53},
    {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},    {"f1", 122},    {"f2", 120},
    {"f3", 99},    {"f4", 118},    {"f5", 96},    {"f6", 97},     {"f7", 98},     {"f8", 100},
    {"f9", 101},   {"f10", 109},   {"f11", 103},  {"f12", 111},   {"print", 105},
}};

// A token and the label pretty shows for it; a token with no entry is shown upper-cased.
struct Glyph {
  std::string_view token;
  std::string_view label;
};

// Each modifier token maps to a label listed in kModifierLabels, which is how pretty tells
// modifiers from keys; letters and f-keys have no entry, so they show upper-cased.
constexpr std::array<Glyph, 23> kGlyphs{{
    {"ctrl", "⌃"},        {"control", "⌃"},    {"opt", "⌥"},          {"option", "⌥"},
    {"alt", "⌥"},         {"shift", "⇧"},      {"cmd", "⌘"},          {"command", "⌘"},
    {"rctrl", "오른쪽⌃"}, {"ropt", "오른쪽⌥"}, {"rshift", "오른쪽⇧"}, {"rcmd", "오른쪽⌘"},
    {"left", "←"},        {"right", "→"},      {"up", "↑"},           {"down", "↓"},
    {"return", "↩"},      {"enter", "↩"},      {"tab", "⇥"},          {"space", "Space"},
    {"delete", "⌫"},      {"esc", "esc"},      {"escape", "esc"},
}};

// Display order of the modifier labels.
constexpr std::array<std::string_view, 8> kModifierLabels{"⌃", "오른쪽⌃", "⌥", "오른쪽⌥",
                                                          "⇧", "오른쪽⇧", "⌘", "오른쪽⌘"};

// Labels in the manner of PC keyboards and Linux desktops ("Ctrl+Shift+K", "Super+Alt+←"):
// modifiers by name in a fixed order, Super first, then the key, all joined by "+". `rank` orders
// the modifiers; keys have none.
struct NamedLabel {
  std::string_view token;
  std::string_view label;
  int rank;
};

// Rank marking an entry as a key rather than a modifier; keys keep their written order after the
// modifiers.
constexpr int kKey = -1;
constexpr std::array<NamedLabel, 24> kNamedLabels{{
    {"cmd", "Super", 0},       {"command", "Super", 0},   {"rcmd", "오른쪽 Super", 1},
    {"ctrl", "Ctrl", 2},       {"control", "Ctrl", 2},    {"rctrl", "오른쪽 Ctrl", 3},
    {"opt", "Alt", 4},         {"option", "Alt", 4},      {"alt", "Alt", 4},
    {"ropt", "오른쪽 Alt", 5}, {"shift", "Shift", 6},     {"rshift", "오른쪽 Shift", 7},
    {"left", "←", kKey},       {"right", "→", kKey},      {"up", "↑", kKey},
    {"down", "↓", kKey},       {"return", "Enter", kKey}, {"enter", "Enter", kKey},
    {"tab", "Tab", kKey},      {"space", "Space", kKey},  {"delete", "Backspace", kKey},
    {"esc", "Esc", kKey},      {"escape", "Esc", kKey},   {"print", "Print", kKey},
}};

// Pause slept after every posted key event, by post and postToPid alike.
constexpr double kPauseAfterEvent = 0.004;

// Only ASCII letters change; the bytes of the UTF-8 glyphs pass through, so parse can still find
// them afterwards.
std::string lowercased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string uppercased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return result;
}

// The search resumes after the inserted text, so a `to` that contains `from` is not rewritten
// again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The pieces between "+" signs, with spaces and tabs trimmed off and empty pieces left out.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // The `<=` lets the piece after the last '+' be examined as well, so "cmd+ +t" gives cmd and t.
  while (start <= text.size()) {
    std::size_t end = text.find('+', start);
    if (end == std::string::npos) end = text.size();
    std::string_view piece(text.data() + start, end - start);
    std::size_t first = piece.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      std::size_t last = piece.find_last_not_of(" \t");
      result.emplace_back(piece.substr(first, last - first + 1));
    }
    start = end + 1;
  }
  return result;
}

// First match wins; both names of a shared code read, so "enter" and "return" each give 36.
std::optional<std::uint16_t> codeOf(std::string_view name) {
  for (const auto& entry : kKeyNames)
    if (entry.name == name) return entry.code;
  return std::nullopt;
}

// Only a strictly shorter name replaces the best one, so code 36 prints as "enter" and 53 as
// "esc".
std::optional<std::string_view> nameOf(std::uint16_t code) {
  std::optional<std::string_view> best;
  for (const auto& entry : kKeyNames)
    if (entry.code == code && (!best || entry.name.size() < best->size())) best = entry.name;
  return best;
}

// Every bit of `bits` must be set; applied to a modifier's mask, so a device bit without its mask
// does not count.
bool holds(std::uint64_t flags, std::uint64_t bits) {
  return (flags & bits) == bits;
}

struct Press {
  int code;
  std::uint64_t bits;  // mask and device bit
};

// The modifiers `flags` asks for, in pressing order; the right-hand key where its device bit is
// set.
std::vector<Press> modifierPresses(std::uint64_t flags) {
  std::vector<Press> presses;
  for (const auto& modifier : kModifiers) {
    if (!holds(flags, modifier.mask)) continue;
    // When both device bits are set, the right-hand key is the one pressed.
    bool right = (flags & modifier.rightBit) != 0;
    presses.push_back({right ? modifier.rightCode : modifier.leftCode,
                       modifier.mask | (right ? modifier.rightBit : modifier.leftBit)});
  }
  return presses;
}

}  // namespace

// Lower-casing first lets "Cmd+T" read like "cmd+t". Each glyph becomes its token followed by '+',
// so "⌘⇧4" reads as "cmd+shift+4": command and shift, each with its left device bit, and key 21.
std::optional<Shortcut> Shortcut::parse(std::string_view text) {
  std::string normalised = lowercased(text);
  replaceAll(normalised, "⌘", "cmd+");
  replaceAll(normalised, "⇧", "shift+");
  replaceAll(normalised, "⌥", "opt+");
  replaceAll(normalised, "^", "ctrl+");

  std::uint64_t flags = 0;
  std::optional<std::uint16_t> key;
  // A repeated modifier only ORs in the same bits again. A text with no key piece, such as
  // "cmd+shift", gives no shortcut.
  for (const std::string& piece : pieces(normalised)) {
    auto plain = std::find_if(kModifiers.begin(), kModifiers.end(),
                              [&](const Modifier& m) { return m.name == piece; });
    if (plain != kModifiers.end()) {
      flags |= plain->mask | plain->leftBit;
      continue;
    }
    auto alias = std::find_if(kAliases.begin(), kAliases.end(),
                              [&](const Alias& a) { return a.name == piece; });
    if (alias != kAliases.end()) {
      flags |= kModifiers[alias->modifier].mask | kModifiers[alias->modifier].leftBit;
      continue;
    }
    auto right = std::find_if(kModifiers.begin(), kModifiers.end(),
                              [&](const Modifier& m) { return m.rightName == piece; });
    if (right != kModifiers.end()) {
      flags |= right->mask | right->rightBit;
      continue;
    }
    // A piece that names no key forgets an earlier key; a later key piece sets it again.
    key = codeOf(piece);
  }
  if (!key) return std::nullopt;
  return Shortcut{*key, flags};
}

// Modifiers print in kModifiers order, so the flags of "cmd+shift+t" print as "shift+cmd+t". A
// right-hand name is printed only when its device bit is set and the left one is not; a mask with
// neither device bit prints the plain name. A key code with no name gives none.
std::optional<std::string> Shortcut::string(std::uint16_t key, std::uint64_t flags) {
  std::optional<std::string_view> keyName = nameOf(key);
  if (!keyName) return std::nullopt;
  std::string text;
  for (const auto& modifier : kModifiers) {
    if (!holds(flags, modifier.mask)) continue;
    bool rightOnly = (flags & modifier.rightBit) != 0 && (flags & modifier.leftBit) == 0;
    text += rightOnly ? modifier.rightName : modifier.name;
    text += '+';
  }
  text += *keyName;
  return text;
}

// Round trip into the stored notation: "Command+Alt+T" gives "opt+cmd+t".
std::optional<std::string> Shortcut::stringOf(std::string_view text) {
  std::optional<Shortcut> shortcut = parse(text);
  if (!shortcut) return std::nullopt;
  return string(shortcut->key, shortcut->flags);
}

// Works on the raw tokens, so an unknown piece still shows, upper-cased. Modifier labels are
// sorted by their place in kModifierLabels and joined with no separator, followed by the other
// labels in written order: "cmd+shift+k" gives "⇧⌘K".
std::string Shortcut::pretty(std::string_view text) {
  std::vector<std::pair<std::size_t, std::string>> modifierLabels;  // (display rank, label)
  std::vector<std::string> otherLabels;
  for (const std::string& piece : pieces(lowercased(text))) {
    auto glyph = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                              [&](const Glyph& g) { return g.token == piece; });
    std::string label = glyph != kGlyphs.end() ? std::string(glyph->label) : uppercased(piece);
    auto rank = std::find(kModifierLabels.begin(), kModifierLabels.end(), label);
    if (rank != kModifierLabels.end())
      modifierLabels.emplace_back(static_cast<std::size_t>(rank - kModifierLabels.begin()), label);
    else
      otherLabels.push_back(label);
  }
  std::stable_sort(modifierLabels.begin(), modifierLabels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string shown;
  for (const auto& [rank, label] : modifierLabels) shown += label;
  for (const auto& label : otherLabels) shown += label;
  return shown;
}

// Modifiers are sorted by rank and keys keep their written order, all joined by '+'. For example,
// "shift+cmd+left" gives "Super+Shift+←" and "f11" gives "F11".
std::string Shortcut::named(std::string_view text) {
  std::vector<std::pair<int, std::string>> modifierLabels;  // (display rank, label)
  std::vector<std::string> keyLabels;
  for (const std::string& piece : pieces(lowercased(text))) {
    auto named = std::find_if(kNamedLabels.begin(), kNamedLabels.end(),
                              [&](const NamedLabel& n) { return n.token == piece; });
    if (named == kNamedLabels.end())
      keyLabels.push_back(uppercased(piece));
    else if (named->rank == kKey)
      keyLabels.emplace_back(named->label);
    else
      modifierLabels.emplace_back(named->rank, named->label);
  }
  std::stable_sort(modifierLabels.begin(), modifierLabels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string shown;
  auto add = [&shown](const std::string& label) {
    if (!shown.empty()) shown += '+';
    shown += label;
  };
  for (const auto& [rank, label] : modifierLabels) add(label);
  for (const auto& label : keyLabels) add(label);
  return shown;
}

// Only the left and right codes of the four entries in kModifiers count, eight codes in all.
bool Shortcut::isModifierKey(int code) {
  return std::any_of(kModifiers.begin(), kModifiers.end(),
                     [&](const Modifier& m) { return m.leftCode == code || m.rightCode == code; });
}

// Each modifier goes down in table order with `held` already including its own bits. The key is
// then pressed and released with all of them held. The modifiers come up in reverse order, each
// with its own bits already cleared. So shift+cmd+t posts shift down, cmd down, t down, t up, cmd
// up, shift up.
void Shortcut::post(Keyboard& keyboard, Clock& clock) const {
  const std::vector<Press> presses = modifierPresses(flags);
  std::uint64_t held = 0;
  auto send = [&](int code, bool down) {
    keyboard.postKey(code, down, held);
    clock.sleep(kPauseAfterEvent);
  };
  for (const Press& press : presses) {
    held |= press.bits;
    send(press.code, true);
  }
  send(key, true);
  send(key, false);
  for (auto press = presses.rbegin(); press != presses.rend(); ++press) {
    held &= ~press->bits;
    send(press->code, false);
  }
}

// Sends only the key's down and up events to process `pid`, with all of `flags` attached to both;
// no separate modifier key events are posted.
void Shortcut::postToPid(Keyboard& keyboard, Clock& clock, int pid) const {
  keyboard.postKeyToPid(pid, key, true, flags);
  clock.sleep(kPauseAfterEvent);
  keyboard.postKeyToPid(pid, key, false, flags);
  clock.sleep(kPauseAfterEvent);
}

}  // namespace vt
