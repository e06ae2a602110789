/*
 * Checks how identifiers are generated and parsed, and how a single character binding is written
 * to JSON and read back. Random UUIDs must differ, print as 36 upper-case characters with dashes,
 * and parse back to an equal value. Parsing accepts either letter case but refuses anything of the
 * wrong length, with missing or wrong separators, or with non-hex characters. CharAction equality
 * covers every field, including the random id, and toJson and charActionFromJson must round-trip
 * through text. The reader ignores extra keys but rejects any missing, mistyped or unknown field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "actions/char_action.h"
#include "actions/uuid.h"

namespace vt {
namespace {

using nlohmann::json;

TEST(Uuid, RandomIdentifiersAreDistinctAndPrintInStandardForm) {
  Uuid a = Uuid::random();
  Uuid b = Uuid::random();
  EXPECT_NE(a, b);
  std::string text = a.string();
  // 36 is 32 hex digits plus four dashes.
  ASSERT_EQ(text.size(), 36u);
  EXPECT_EQ(text[8], '-');
  EXPECT_EQ(text[14], '4');  // version 4
  // The absence of any lower-case hex letter shows the printed form is upper case.
  EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
  // Parsing the printed text must give back an equal value, so printing loses nothing.
  EXPECT_EQ(Uuid::parse(text), a);
}

TEST(Uuid, ParsingAcceptsEitherCaseAndRejectsEverythingElse) {
  auto upper = Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  ASSERT_TRUE(upper);
  EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), upper);
  // The two parses compare equal, yet printing gives upper case, so the letter case of the input
  // is not kept.
  EXPECT_EQ(upper->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  // In order, the bad inputs are: empty, no dashes, one digit short, one digit too many, an
  // underscore for a dash, a non-hex first character, and braces in place of digits.
  for (const char* bad :
       {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
        "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
        "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "{621E1F8-C36C-495A-93FC-0C247A3E6E5}"})
    EXPECT_FALSE(Uuid::parse(bad)) << bad;
}

TEST(CharAction, DefaultsAndEqualityOverAllFields) {
  CharAction a("A", ActionKind::openApp);
  EXPECT_EQ(a.value, "");
  EXPECT_TRUE(a.enabled);
  CharAction b("A", ActionKind::openApp);
  // The two bindings differ only in their random ids, so this shows that equality compares the id.
  EXPECT_NE(a, b);  // fresh identifiers
  // A copy keeps the id and compares equal; changing enabled alone is then enough to break
  // equality.
  CharAction copy = a;
  EXPECT_EQ(copy, a);
  copy.enabled = false;
  EXPECT_NE(copy, a);
}

TEST(CharAction, WrittenBindingReadsBackEqual) {
  for (const CharAction& action :
       {CharAction("Up", ActionKind::shortcut, "ctrl+shift+cmd+4", false),
        CharAction("한글", ActionKind::openFile, "/tmp/a \"b\".txt"),
        CharAction("", ActionKind::newTab)}) {
    json written = toJson(action);
    EXPECT_EQ(written.size(), 5u);
    // Dumping to text and parsing again makes the round trip cover quotes, non-ASCII letters and
    // an empty letter as real text.
    auto read = charActionFromJson(json::parse(written.dump()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, action);
  }
}

TEST(CharAction, StrictReadingRejectsIncompleteOrMistypedBindings) {
  const json good = {{"id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                     {"letter", "A"},
                     {"kind", "openApp"},
                     {"value", "Mail"},
                     {"enabled", true}};
  ASSERT_TRUE(charActionFromJson(good));
  json withExtra = good;
  withExtra["note"] = 1;
  EXPECT_TRUE(charActionFromJson(withExtra)) << "keys of no meaning are ignored";

  struct Case {
    const char* why;
    const char* key;
    std::optional<json> value;  // none: the key is left out
  };
  // Each case changes or removes one key of an otherwise good binding. Kind names are matched
  // case-sensitively, and a missing enabled is rejected rather than given a default.
  const Case cases[] = {
      {"kind differing only in letter case", "kind", json("OpenApp")},
      {"unknown kind", "kind", json("launchRocket")},
      {"missing enabled is not taken as enabled", "enabled", std::nullopt},
      {"enabled as a number", "enabled", json(1)},
      {"missing value", "value", std::nullopt},
      {"value as null", "value", json(nullptr)},
      {"letter as a number", "letter", json(7)},
      {"missing id", "id", std::nullopt},
      {"id that is not a UUID", "id", json("not-a-uuid")},
      {"id as a number", "id", json(5)},
  };
  for (const auto& c : cases) {
    json broken = good;
    if (c.value)
      broken[c.key] = *c.value;
    else
      broken.erase(c.key);
    EXPECT_FALSE(charActionFromJson(broken)) << c.why;
  }
  // Input that is not an object is rejected, whatever it holds.
  EXPECT_FALSE(charActionFromJson(json::array()));
  EXPECT_FALSE(charActionFromJson(json("A")));
}

}  // namespace
}  // namespace vt
