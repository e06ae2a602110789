#include "platform/linux/x11_keys.h"

#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>

namespace vt::x11keys {
namespace {

// Virtual key codes name positions on an ANSI keyboard; on X11 they stand for what those keys
// type on a US layout, so a binding such as cmd+z means the key that types z on any layout.
// clang-format off
constexpr KeyEntry kKeys[] = {
    // letters
    {0, XK_a}, {1, XK_s}, {2, XK_d}, {3, XK_f}, {4, XK_h}, {5, XK_g}, {6, XK_z}, {7, XK_x},
    {8, XK_c}, {9, XK_v}, {11, XK_b}, {12, XK_q}, {13, XK_w}, {14, XK_e}, {15, XK_r},
    {16, XK_y}, {17, XK_t}, {31, XK_o}, {32, XK_u}, {34, XK_i}, {35, XK_p}, {37, XK_l},
    {38, XK_j}, {40, XK_k}, {45, XK_n}, {46, XK_m},
    // digits
    {18, XK_1}, {19, XK_2}, {20, XK_3}, {21, XK_4}, {22, XK_6}, {23, XK_5}, {25, XK_9},
    {26, XK_7}, {28, XK_8}, {29, XK_0},
    // punctuation
    {24, XK_equal}, {27, XK_minus}, {30, XK_bracketright}, {33, XK_bracketleft},
    {39, XK_apostrophe}, {41, XK_semicolon}, {42, XK_backslash}, {43, XK_comma},
    {44, XK_slash}, {47, XK_period}, {50, XK_grave},
    // named keys; "delete" is the key that deletes backwards, forward delete is 117
    {36, XK_Return}, {48, XK_Tab}, {49, XK_space}, {51, XK_BackSpace}, {53, XK_Escape},
    // arrows
    {123, XK_Left}, {124, XK_Right}, {125, XK_Down}, {126, XK_Up},
    // function keys; 105 is F13 on Apple keyboards and the key the Mac reads a PC keyboard's
    // Print Screen as, which is what it means here: the Linux desktops' screenshot key
    {122, XK_F1}, {120, XK_F2}, {99, XK_F3}, {118, XK_F4}, {96, XK_F5}, {97, XK_F6},
    {98, XK_F7}, {100, XK_F8}, {101, XK_F9}, {109, XK_F10}, {103, XK_F11}, {111, XK_F12},
    {105, XK_Print}, {107, XK_F14}, {113, XK_F15}, {106, XK_F16}, {64, XK_F17}, {79, XK_F18},
    {80, XK_F19}, {90, XK_F20},
    // modifier keys (cmd is Super, opt is Alt)
    {55, XK_Super_L}, {54, XK_Super_R}, {56, XK_Shift_L}, {60, XK_Shift_R}, {58, XK_Alt_L},
    {61, XK_Alt_R}, {59, XK_Control_L}, {62, XK_Control_R}, {57, XK_Caps_Lock},
    // navigation; 114 is the key that reads Help on Apple keyboards and Insert on others
    {114, XK_Insert}, {115, XK_Home}, {116, XK_Prior}, {117, XK_Delete}, {119, XK_End},
    {121, XK_Next},
    // keypad
    {65, XK_KP_Decimal}, {67, XK_KP_Multiply}, {69, XK_KP_Add}, {75, XK_KP_Divide},
    {76, XK_KP_Enter}, {78, XK_KP_Subtract}, {81, XK_KP_Equal}, {82, XK_KP_0}, {83, XK_KP_1},
    {84, XK_KP_2}, {85, XK_KP_3}, {86, XK_KP_4}, {87, XK_KP_5}, {88, XK_KP_6}, {89, XK_KP_7},
    {91, XK_KP_8}, {92, XK_KP_9},
    // sound keys of the keyboard
    {72, XF86XK_AudioRaiseVolume}, {73, XF86XK_AudioLowerVolume}, {74, XF86XK_AudioMute},
};
// clang-format on

}  // namespace

std::span<const KeyEntry> keyTable() {
  return kKeys;
}

std::optional<X11KeySym> keysymFor(std::uint16_t virtualKey) {
  for (const KeyEntry& entry : kKeys)
    if (entry.virtualKey == virtualKey) return entry.keysym;
  return std::nullopt;
}

std::optional<std::uint16_t> virtualKeyFor(X11KeySym keysym) {
  for (const KeyEntry& entry : kKeys)
    if (entry.keysym == keysym) return entry.virtualKey;
  return std::nullopt;
}

const ModifierKeys& modifierKeys(Modifier modifier) {
  return kModifiers[static_cast<std::size_t>(modifier)];
}

bool isModifierKey(std::uint16_t virtualKey) {
  constexpr std::uint16_t kCapsLock = 57;
  return virtualKey == kCapsLock ||
         std::any_of(kModifiers.begin(), kModifiers.end(), [&](const ModifierKeys& keys) {
           return keys.leftKey == virtualKey || keys.rightKey == virtualKey;
         });
}

std::uint64_t flagsFor(const ModifierState& state) {
  std::uint64_t flags = 0;
  for (std::size_t i = 0; i < kModifiers.size(); ++i) {
    if (!state.down[i]) continue;
    flags |=
        kModifiers[i].mask | (state.rightOnly[i] ? kModifiers[i].rightBit : kModifiers[i].leftBit);
  }
  return flags;
}

std::optional<MediaKey> mediaKeyForKeyType(int keyType) {
  switch (keyType) {
    case 16:
      return MediaKey::playPause;
    case 17:
      return MediaKey::next;
    case 18:
      return MediaKey::previous;
    case 0:
      return MediaKey::volumeUp;
    case 1:
      return MediaKey::volumeDown;
    case 7:
      return MediaKey::mute;
    default:
      return std::nullopt;
  }
}

X11KeySym keysymFor(MediaKey key) {
  switch (key) {
    case MediaKey::playPause:
      return XF86XK_AudioPlay;
    case MediaKey::next:
      return XF86XK_AudioNext;
    case MediaKey::previous:
      return XF86XK_AudioPrev;
    case MediaKey::volumeUp:
      return XF86XK_AudioRaiseVolume;
    case MediaKey::volumeDown:
      return XF86XK_AudioLowerVolume;
    case MediaKey::mute:
      return XF86XK_AudioMute;
  }
  return NoSymbol;
}

}  // namespace vt::x11keys
