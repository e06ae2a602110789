// Google Test before Xlib: Xlib's macros (None, Bool) break Google Test's own names.
#include <gtest/gtest.h>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <set>

#include "platform/keyboard.h"
#include "platform/linux/x11_key_map.h"
#include "platform/linux/x11_keys.h"

// The key table and the keyboard-mapping arithmetic, without a server.

namespace vt {
namespace {

using x11keys::MediaKey;

// The codes are listed by hand rather than read from the table, so an entry dropped from the table
// fails here. They are virtual-key codes, not X keycodes.
TEST(LinuxKeyTableTest, EveryKeyOfTheNotationHasAKeysym) {
  // The codes of the 71 key names bindings may use.
  const std::uint16_t notationCodes[] = {
      0,   1,   2,   3,   4,  5,   6,  7,  8,  9,   11,  12,  13,  14,  15, 16, 17,  31,
      32,  34,  35,  37,  38, 40,  45, 46, 18, 19,  20,  21,  22,  23,  25, 26, 28,  29,
      24,  27,  30,  33,  39, 41,  42, 43, 44, 47,  50,  36,  48,  49,  51, 53, 123, 124,
      125, 126, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105};
  for (std::uint16_t code : notationCodes)
    EXPECT_TRUE(x11keys::keysymFor(code).has_value()) << "virtual key " << code;
}

// One walk over the whole table. A repeated virtual key or keysym would make one lookup direction
// ambiguous, and virtualKeyFor must invert each entry exactly.
TEST(LinuxKeyTableTest, OneTableAnswersBothDirections) {
  std::set<std::uint16_t> codes;
  std::set<X11KeySym> keysyms;
  for (const auto& entry : x11keys::keyTable()) {
    EXPECT_TRUE(codes.insert(entry.virtualKey).second) << "virtual key " << entry.virtualKey;
    EXPECT_TRUE(keysyms.insert(entry.keysym).second) << XKeysymToString(entry.keysym);
    EXPECT_EQ(x11keys::virtualKeyFor(entry.keysym), entry.virtualKey);
  }
}

TEST(LinuxKeyTableTest, KeysMapToWhatTheyTypeOnAUsLayout) {
  struct Case {
    std::uint16_t code;
    KeySym keysym;
  };
  // The spot checks span letters, digits, punctuation, editing keys, arrows, function keys, left
  // and right modifiers, keypad and navigation keys. Left and right modifiers get distinct
  // keysyms, for example 55 to Super_L and 54 to Super_R, so the side can be read back.
  const Case cases[] = {
      {0, XK_a},          {6, XK_z},       {29, XK_0},         {44, XK_slash},
      {42, XK_backslash}, {50, XK_grave},  {36, XK_Return},    {51, XK_BackSpace},
      {117, XK_Delete},   {53, XK_Escape}, {49, XK_space},     {123, XK_Left},
      {126, XK_Up},       {122, XK_F1},    {111, XK_F12},      {55, XK_Super_L},
      {54, XK_Super_R},   {58, XK_Alt_L},  {62, XK_Control_R}, {60, XK_Shift_R},
      {76, XK_KP_Enter},  {89, XK_KP_7},   {121, XK_Next},     {105, XK_Print},
  };
  for (const Case& c : cases)
    EXPECT_EQ(x11keys::keysymFor(c.code), c.keysym) << "virtual key " << c.code;
  EXPECT_FALSE(x11keys::keysymFor(10).has_value());  // the ISO key beside left shift
  // Hyper has no virtual key, so the reverse lookup yields nothing rather than a nearby key.
  EXPECT_FALSE(x11keys::virtualKeyFor(XK_Hyper_L).has_value());
}

// mediaKeyForKeyType turns a numeric key type into a MediaKey, and the MediaKey overload of
// keysymFor then gives the XF86 keysym.
TEST(LinuxKeyTableTest, MediaKeyTypesAndTheirKeysyms) {
  struct Case {
    int keyType;
    MediaKey key;
    KeySym keysym;
  };
  const Case cases[] = {
      {16, MediaKey::playPause, XF86XK_AudioPlay},
      {17, MediaKey::next, XF86XK_AudioNext},
      {18, MediaKey::previous, XF86XK_AudioPrev},
      {0, MediaKey::volumeUp, XF86XK_AudioRaiseVolume},
      {1, MediaKey::volumeDown, XF86XK_AudioLowerVolume},
      {7, MediaKey::mute, XF86XK_AudioMute},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x11keys::mediaKeyForKeyType(c.keyType), c.key) << c.keyType;
    EXPECT_EQ(x11keys::keysymFor(c.key), c.keysym) << c.keyType;
  }
  // Types outside the six listed, such as 2, have no media key.
  EXPECT_FALSE(x11keys::mediaKeyForKeyType(2).has_value());
}

// A keyboard laid out like Xvfb's US keymap, except that Super drives Mod3 instead of Mod4, so
// the tests show the masks come from the modifier map.
class LinuxKeyMapTest : public ::testing::Test {
 protected:
  // X keycodes of the hand-built keyboard. X keycodes start at 8, which is why rows are indexed by
  // keycode minus 8.
  enum : unsigned {
    kEscape = 9,
    kFour = 13,
    kA = 38,
    kControlL = 37,
    kShiftL = 50,
    kShiftR = 62,
    kAltL = 64,
    kF5 = 71,
    kKeypad7 = 79,
    kControlR = 105,
    kAltR = 108,
    kSuperL = 133,
    kSuperR = 134,
  };
  static X11KeyMap keyboard() {
    // 248 rows, one per keycode from 8 to 255. A keycode left unset keeps an empty row and so has
    // no keysym.
    std::vector<std::vector<KeySym>> keysyms(256 - 8);
    auto set = [&](unsigned keycode, std::vector<KeySym> row) { keysyms[keycode - 8] = row; };
    set(kEscape, {XK_Escape});
    set(kFour, {XK_4, XK_dollar});
    set(kA, {XK_a, XK_A});
    set(kControlL, {XK_Control_L});
    set(kShiftL, {XK_Shift_L});
    set(kShiftR, {XK_Shift_R});
    set(kAltL, {XK_Alt_L, XK_Meta_L});
    set(kF5, {XK_F5});
    set(kKeypad7, {XK_KP_Home, XK_KP_7});
    set(kControlR, {XK_Control_R});
    set(kAltR, {XK_Alt_R, XK_Meta_R});
    set(kSuperL, {XK_Super_L});
    set(kSuperR, {XK_Super_R});
    // Indexed by the eight X modifier slots. Super sits in Mod3, so a mask taken from a fixed Mod4
    // would fail the tests below.
    std::array<std::vector<unsigned>, 8> modifiers;
    modifiers[ShiftMapIndex] = {kShiftL, kShiftR};
    modifiers[ControlMapIndex] = {kControlL, kControlR};
    modifiers[Mod1MapIndex] = {kAltL, kAltR};
    modifiers[Mod3MapIndex] = {kSuperL, kSuperR};
    // 8 is the minimum keycode, matching the offset that set subtracts.
    return X11KeyMap(8, std::move(keysyms), modifiers);
  }
  // Builds the set of physically held keycodes that plan and flagsFor take into account.
  static X11KeyBits held(std::initializer_list<unsigned> keycodes) {
    X11KeyBits bits;
    for (unsigned keycode : keycodes) bits.set(keycode);
    return bits;
  }
  X11KeyMap map = keyboard();
};

// plan returns (keycode, down) steps. The third case shows the order: control, option, shift and
// command go down, the key is pressed and released, and the modifiers come up in reverse. A flag
// with no side bit picks the left key, and rightShift picks kShiftR.
TEST_F(LinuxKeyMapTest, PlansPressModifiersInOrderAroundTheKey) {
  struct Case {
    const char* name;
    std::uint16_t key;
    std::uint64_t flags;
    X11KeyBits held;
    std::vector<X11KeyStep> steps;
  };
  // clang-format off
  const Case cases[] = {
      {"a", 0, 0, {}, {{kA, true}, {kA, false}}},
      {"rshift+f5", 96, EventFlags::shift | EventFlags::rightShift, {},
       {{kShiftR, true}, {kF5, true}, {kF5, false}, {kShiftR, false}}},
      {"ctrl+opt+shift+cmd+4", 21, EventFlags::control | EventFlags::option | EventFlags::shift | EventFlags::command | EventFlags::leftCommand, {},
       {{kControlL, true}, {kAltL, true}, {kShiftL, true}, {kSuperL, true}, {kFour, true},
        {kFour, false}, {kSuperL, false}, {kShiftL, false}, {kAltL, false}, {kControlL, false}}},
      // A modifier already down is not pressed again; one down but not wanted is let go.
      {"ctrl+a with right control held", 0, EventFlags::control, held({kControlR}),
       {{kA, true}, {kA, false}}},
      {"cmd+a with shift held", 0, EventFlags::command, held({kShiftL}),
       {{kShiftL, false}, {kSuperL, true}, {kA, true}, {kA, false}, {kSuperL, false}}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(map.plan(c.key, c.flags, c.held), c.steps) << c.name;
}

TEST_F(LinuxKeyMapTest, KeysTheKeyboardLacks) {
  EXPECT_FALSE(map.plan(97, 0, {}).has_value());  // f6 has no key here
  // A default-constructed map has no keys at all, so even virtual key 0 cannot be planned.
  EXPECT_FALSE(X11KeyMap().plan(0, 0, {}).has_value());
  // A missing modifier key is left out; the key is still typed.
  std::vector<std::vector<KeySym>> rows(256 - 8);
  rows[kA - 8] = {XK_a};
  // Without a modifier map, command has neither a key nor a mask, yet plan still types the bare
  // key.
  X11KeyMap bare(8, rows, {});
  EXPECT_EQ(bare.plan(0, EventFlags::command, {}),
            (std::vector<X11KeyStep>{{kA, true}, {kA, false}}));
  EXPECT_EQ(bare.maskFor(x11keys::Modifier::command), 0u);
}

TEST_F(LinuxKeyMapTest, ReadsKeysBackIntoTheVocabulary) {
  // virtualKeyFor goes from an X keycode through its keysyms to the table's virtual key. Keycode
  // 200 has an empty row, so it has none.
  EXPECT_EQ(map.virtualKeyFor(kA), 0);
  EXPECT_EQ(map.virtualKeyFor(kFour), 21);
  EXPECT_EQ(map.virtualKeyFor(kKeypad7), 89);  // through the keypad's shifted keysym
  EXPECT_EQ(map.virtualKeyFor(kSuperR), 54);
  EXPECT_FALSE(map.virtualKeyFor(200).has_value());
  // keycodeForVirtualKey runs the other way: 53 goes through Escape to keycode 9.
  EXPECT_EQ(map.keycodeForVirtualKey(53), kEscape);
}

// Held keys give one side bit per modifier, and the left side wins when both are down, as the
// Super and Alt pairs show. A held non-modifier such as kA adds nothing.
TEST_F(LinuxKeyMapTest, FlagsTellLeftFromRightByTheKeysHeld) {
  EXPECT_EQ(map.flagsFor(held({kSuperR})), EventFlags::command | EventFlags::rightCommand);
  EXPECT_EQ(map.flagsFor(held({kSuperL, kSuperR})), EventFlags::command | EventFlags::leftCommand);
  EXPECT_EQ(
      map.flagsFor(held({kShiftL, kControlR, kA})),
      EventFlags::shift | EventFlags::leftShift | EventFlags::control | EventFlags::rightControl);
  EXPECT_EQ(map.flagsFor(held({kAltR, kAltL})), EventFlags::option | EventFlags::leftOption);

  // With an event's state, the state says which modifiers are on.
  EXPECT_EQ(map.flagsFor(ShiftMask | Mod3Mask, {}), EventFlags::shift | EventFlags::leftShift |
                                                        EventFlags::command |
                                                        EventFlags::leftCommand);
  // The state says Mod3 is on, and the held right Super chooses the side; with no key held, as
  // just above, the side is left.
  EXPECT_EQ(map.flagsFor(Mod3Mask, held({kSuperR})),
            EventFlags::command | EventFlags::rightCommand);
  EXPECT_EQ(map.flagsFor(Mod4Mask | Mod2Mask | LockMask, {}), 0u);  // not ours: Hyper, locks
}

TEST_F(LinuxKeyMapTest, StateBitsComeFromTheModifierMap) {
  // maskFor reads the modifier map, so command maps to Mod3 here, not Mod4.
  EXPECT_EQ(map.maskFor(x11keys::Modifier::command), static_cast<unsigned>(Mod3Mask));
  EXPECT_EQ(map.maskFor(x11keys::Modifier::option), static_cast<unsigned>(Mod1Mask));
  // stateFor ORs together the masks of the generic flags present; the side bits add nothing to the
  // state.
  EXPECT_EQ(map.stateFor(EventFlags::command | EventFlags::rightCommand | EventFlags::shift |
                         EventFlags::leftShift),
            static_cast<unsigned>(ShiftMask | Mod3Mask));
  EXPECT_EQ(map.stateFor(EventFlags::rightCommand), 0u);  // a device bit alone is no modifier
}

}  // namespace
}  // namespace vt
