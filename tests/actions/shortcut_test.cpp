/*
 * Tests the Shortcut notation. parse turns text into a key code plus event flags, stringOf and
 * string print the canonical lower-case form, pretty shows macOS glyphs and named shows PC key
 * names. post and postToPid send key events to a SimKeyboard, advance SimTime and write one line
 * to the shared SimRecord. Modifier flags combine a generic mask with a left or right device bit,
 * as the constants at the top spell out.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "actions/shortcut.h"
#include "platform/keyboard.h"
#include "platform/sim/sim_keyboard.h"
#include "platform/sim/sim_time.h"

namespace vt {
namespace {

// The parser sets both the generic mask and the side's device bit, so expected flags must use
// these combined values, not the bare masks.
constexpr std::uint64_t kCmd = EventFlags::command | EventFlags::leftCommand;
constexpr std::uint64_t kRightCmd = EventFlags::command | EventFlags::rightCommand;
constexpr std::uint64_t kCtrl = EventFlags::control | EventFlags::leftControl;
constexpr std::uint64_t kShift = EventFlags::shift | EventFlags::leftShift;
constexpr std::uint64_t kRightShift = EventFlags::shift | EventFlags::rightShift;
constexpr std::uint64_t kOpt = EventFlags::option | EventFlags::leftOption;
// Key codes for the letters and digit used in the cases; other codes appear as bare numbers in the
// expectations.
constexpr std::uint16_t kA = 0, kB = 11, kX = 7, kFour = 21;

TEST(ShortcutNotation, Reading) {
  struct Case {
    const char* text;
    std::optional<Shortcut> expected;
  };
  // Case, spaces and tabs around pieces are ignored. Unknown pieces before a key are skipped, and
  // the last key piece wins ("a+b" reads as B with no flags). An unknown piece after the key, a
  // missing key or an unknown key makes the whole text fail.
  const Case cases[] = {
      {"cmd+a", Shortcut{kA, kCmd}},
      {"Cmd + A", Shortcut{kA, kCmd}},
      {"command+a", Shortcut{kA, kCmd}},
      {"⌘a", Shortcut{kA, kCmd}},
      {"⌘+a", Shortcut{kA, kCmd}},
      {" \tcmd\t +a ", Shortcut{kA, kCmd}},
      {"^a", Shortcut{kA, kCtrl}},
      {"control+a", Shortcut{kA, kCtrl}},
      {"alt+x", Shortcut{kX, kOpt}},
      {"⌥⇧x", Shortcut{kX, kOpt | kShift}},
      {"rcmd+a", Shortcut{kA, kRightCmd}},
      {"ctrl+shift+cmd+4", Shortcut{kFour, kCtrl | kShift | kCmd}},
      {"foo+cmd+a", Shortcut{kA, kCmd}},  // a later key piece wins over a piece naming nothing
      {"a+b", Shortcut{kB, 0}},
      {"f5", Shortcut{96, 0}},
      {"cmd+\\", Shortcut{42, kCmd}},
      {"shift+cmd+space", Shortcut{49, kShift | kCmd}},
      {"cmd", std::nullopt},
      {"", std::nullopt},
      {"+++", std::nullopt},
      {"cmd+foo", std::nullopt},
      {"cmd+a+foo", std::nullopt},
      {"⌃a", std::nullopt},       // the control glyph is not read
      {"cmd+a\n", std::nullopt},  // line breaks are not trimmed
  };
  // Presence is asserted first so the dereference of c.expected below never runs on an empty
  // optional.
  for (const auto& c : cases) {
    std::optional<Shortcut> read = Shortcut::parse(c.text);
    ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.text;
    if (read) {
      EXPECT_EQ(read->key, c.expected->key) << c.text;
      EXPECT_EQ(read->flags, c.expected->flags) << c.text;
    }
  }
}

TEST(ShortcutNotation, PrintingNormalises) {
  // Printing lower-cases the text, orders modifiers ctrl, opt, shift, cmd whatever the input
  // order, and maps aliases such as return to enter and escape to esc.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"cmd+shift+4", "shift+cmd+4"}, {"⌘⇧4", "shift+cmd+4"},
      {"Cmd+Shift+4", "shift+cmd+4"}, {"cmd+ctrl+opt+shift+left", "ctrl+opt+shift+cmd+left"},
      {"rcmd+a", "rcmd+a"},           {"cmd+rcmd+a", "cmd+a"},  // both sides held: the plain name
      {"return+cmd", "cmd+enter"},    {"escape", "esc"},
      {"rshift+f5", "rshift+f5"},     {"cmd+\\", "cmd+\\"},
      {"nothing", std::nullopt},
  };
  for (const auto& [text, printed] : cases) EXPECT_EQ(Shortcut::stringOf(text), printed) << text;

  // string() works from a raw key code and flags: a key with no name gives nullopt instead of a
  // partial text.
  EXPECT_EQ(Shortcut::string(82, kCmd), std::nullopt) << "a keypad key has no name";
  // The modifier name follows the mask bit. The mask alone still prints cmd, while a lone device
  // bit adds no modifier to the text.
  EXPECT_EQ(Shortcut::string(kA, EventFlags::command), "cmd+a") << "mask without a device bit";
  EXPECT_EQ(Shortcut::string(kA, 0x10), "a") << "a device bit without its mask";
}

TEST(ShortcutNotation, PrettyShowsGlyphsModifiersFirst) {
  // Modifiers come first in ctrl, shift, cmd order and keys are upper-cased; a right-side modifier
  // gets a prefix word. Several keys stay in their given order, unknown text is upper-cased, and
  // empty pieces vanish.
  const std::pair<const char*, const char*> cases[] = {
      {"ctrl+shift+cmd+4", "⌃⇧⌘4"},
      {"cmd+shift+4", "⇧⌘4"},
      {"shift+cmd+space", "⇧⌘Space"},
      {"cmd+\\", "⌘\\"},
      {"rcmd+a", "오른쪽⌘A"},
      {"rshift+shift+f5", "⇧오른쪽⇧F5"},
      {"a+cmd+left+return", "⌘A←↩"},
      {"foo", "FOO"},
      {"[", "["},
      {"Escape", "esc"},
      {"⌘a", "⌘A"},  // no glyph reading here: the piece is shown as it stands
      {"", ""},
      {" + ", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shortcut::pretty(text), shown) << text;
}

TEST(ShortcutNamed, ShowsPcKeyNamesSuperFirst) {
  // Super always comes first, then Ctrl, Alt and Shift. Right-side modifiers are prefixed with a
  // word and a space. Key aliases take PC names, so delete becomes Backspace.
  const std::pair<const char*, const char*> cases[] = {
      {"ctrl+shift+k", "Ctrl+Shift+K"},
      {"shift+ctrl+k", "Ctrl+Shift+K"},
      {"opt+cmd+left", "Super+Alt+←"},
      {"ctrl+shift+cmd+4", "Super+Ctrl+Shift+4"},
      {"shift+cmd+space", "Super+Shift+Space"},
      {"rctrl+a", "오른쪽 Ctrl+A"},
      {"ropt+rcmd+tab", "오른쪽 Super+오른쪽 Alt+Tab"},
      {"Control+Alt+Command+Return", "Super+Ctrl+Alt+Enter"},
      {"delete", "Backspace"},
      {"escape", "Esc"},
      {"shift+print", "Shift+Print"},
      {"f12", "F12"},
      {"foo", "FOO"},
      {"", ""},
      {" + ", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Shortcut::named(text), shown) << text;
}

// The keyboard writes into the same record the tests read. Time starts at zero.
class ShortcutPosting : public ::testing::Test {
 protected:
  SimRecord record;
  SimKeyboard keyboard{record};
  SimTime time{0.0};  // a small epoch keeps millisecond sums exact enough to compare
};

TEST_F(ShortcutPosting, PressesModifiersInOrderAndReleasesThemInReverse) {
  const double start = time.now();
  // parse returns an optional; dereferencing it assumes the text reads, which this literal does.
  Shortcut::parse("ctrl+shift+cmd+4")->post(keyboard, time);
  const std::uint64_t all = kCtrl | kShift | kCmd;
  // Each modifier goes down in ctrl, shift, cmd order, and every event carries the flags held so
  // far. Releases run in reverse, dropping one modifier at a time, so the last key-up carries 0.
  EXPECT_EQ(keyboard.events(), (std::vector<SimKeyEvent>{
                                   {59, true, kCtrl, std::nullopt},
                                   {56, true, kCtrl | kShift, std::nullopt},
                                   {55, true, all, std::nullopt},
                                   {kFour, true, all, std::nullopt},
                                   {kFour, false, all, std::nullopt},
                                   {55, false, kCtrl | kShift, std::nullopt},
                                   {56, false, kCtrl, std::nullopt},
                                   {59, false, 0, std::nullopt},
                               }));
  // Eight events at 4 ms each give 0.032 s, the same 4 ms step the bare-key test shows with two
  // events and 0.008 s.
  EXPECT_NEAR(time.now() - start, 0.032, 1e-9);
  // However many events are posted, a shortcut leaves a single "key" record line with its
  // canonical text.
  EXPECT_EQ(record.lines(), (std::vector<std::string>{"key ctrl+shift+cmd+4"}));
}

TEST_F(ShortcutPosting, RightHandModifierUsesTheRightKeyAndDeviceBit) {
  Shortcut::parse("rshift+f5")->post(keyboard, time);
  // The right shift key is pressed with code 60, and its events carry the right device bit instead
  // of the left one.
  EXPECT_EQ(keyboard.events(), (std::vector<SimKeyEvent>{
                                   {60, true, kRightShift, std::nullopt},
                                   {96, true, kRightShift, std::nullopt},
                                   {96, false, kRightShift, std::nullopt},
                                   {60, false, 0, std::nullopt},
                               }));
  EXPECT_EQ(record.lines(), (std::vector<std::string>{"key rshift+f5"}));
}

TEST_F(ShortcutPosting, BareKeyTakesTwoEventsAndEightMilliseconds) {
  const double start = time.now();
  Shortcut::parse("f11")->post(keyboard, time);
  EXPECT_EQ(keyboard.events(), (std::vector<SimKeyEvent>{{103, true, 0, std::nullopt},
                                                         {103, false, 0, std::nullopt}}));
  EXPECT_NEAR(time.now() - start, 0.008, 1e-9);
}

TEST_F(ShortcutPosting, ToOneProcessSendsOnlyTheKeyWithTheFlags) {
  const double start = time.now();
  Shortcut::parse("cmd+w")->postToPid(keyboard, time, 4242);
  // Sent to one process, no separate modifier events are posted: the flags ride on the key's own
  // down and up events, each tagged with the pid.
  EXPECT_EQ(keyboard.events(),
            (std::vector<SimKeyEvent>{{13, true, kCmd, 4242}, {13, false, kCmd, 4242}}));
  EXPECT_NEAR(time.now() - start, 0.008, 1e-9);
  // This path records a "key-pid" line with the pid before the text, not a "key" line.
  EXPECT_EQ(record.lines(), (std::vector<std::string>{"key-pid 4242 cmd+w"}));
}

TEST_F(ShortcutPosting, MediaKeyPressIsOneRecordLine) {
  // The first argument packs 16 into the upper half: 16 × 65536 + 0xA00 = 0x100A00, and the low
  // part repeats the second argument.
  keyboard.postMediaKey(16 * 65536 + 0xA00, 0xA00);
  keyboard.postMediaKey(16 * 65536 + 0xB00, 0xB00);
  EXPECT_EQ(keyboard.mediaEvents(),
            (std::vector<SimMediaKeyEvent>{{0x100A00, 0xA00}, {0x100B00, 0xB00}}));
  // Two posts give two media events but only one record line, "media 16".
  EXPECT_EQ(record.lines(), (std::vector<std::string>{"media 16"}));
}

}  // namespace
}  // namespace vt
