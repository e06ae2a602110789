/*
 * Tests parseUpdateFeed, which reads a JSON body into a feed holding a build number, an address
 * and an optional signature, or returns nothing when the body does not fit that shape.
 */
#include <gtest/gtest.h>

#include "update/update_feed.h"

namespace vt {
namespace {

TEST(UpdateFeedTest, BuildIsAnIntegerOrADecimalStringWithOptionalSign) {
  struct Case {
    const char* build;  // JSON text of the "build" value
    std::optional<std::int64_t> expected;
  };
  // A build is a JSON integer or a string of decimal digits with at most one leading sign, and it
  // must fit int64, so 2^63 fails in either form. Fractions (even 12.0), inner whitespace, hex,
  // booleans, null and lists are refused.
  const Case cases[] = {
      {"12", 12},
      {"-4", -4},
      {"\"12\"", 12},
      {"\"+12\"", 12},
      {"\"-3\"", -3},
      {"\"007\"", 7},
      {"\"9223372036854775807\"", INT64_MAX},
      {"\"-9223372036854775808\"", INT64_MIN},
      {"\"9223372036854775808\"", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"\"1.5\"", std::nullopt},
      {"1.5", std::nullopt},
      {"12.0", std::nullopt},
      {"\"\"", std::nullopt},
      {"\"+\"", std::nullopt},
      {"\" 12\"", std::nullopt},
      {"\"12 \"", std::nullopt},
      {"\"0x1A\"", std::nullopt},
      {"\"+-1\"", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[12]", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string body =
        std::string(R"({"build": )") + c.build + R"(, "url": "https://x.org/a.zip"})";
    auto feed = parseUpdateFeed(body);
    ASSERT_EQ(feed.has_value(), c.expected.has_value()) << c.build;
    if (feed) {
      EXPECT_EQ(feed->build, *c.expected) << c.build;
    }
  }
}

TEST(UpdateFeedTest, RejectsBodiesThatAreNotAnObjectWithBuildAndAddress) {
  // Refused bodies: empty or non-JSON text, JSON that is not an object, a missing build or url, a
  // url that is not a string, and urls that are empty, relative, hold a space or a non-ASCII
  // character, start with a digit, or are only a scheme.
  for (const char* body :
       {"", "<html>502</html>", "[1]", "12", "\"text\"", "{\"build\": 3",
        R"({"url": "https://x.org/a.zip"})", R"({"build": 3})", R"({"build": 3, "url": 5})",
        R"({"build": 3, "url": ""})", R"({"build": 3, "url": "a.zip"})",
        R"({"build": 3, "url": "https://x.org/a b.zip"})",
        R"({"build": 3, "url": "https://x.org/\u00e4.zip"})",
        R"({"build": 3, "url": "1https://x.org/a.zip"})", R"({"build": 3, "url": "https:"})"})
    EXPECT_FALSE(parseUpdateFeed(body)) << body;
}

TEST(UpdateFeedTest, KeepsUrlAndStringSignatureAndIgnoresOtherKeys) {
  auto feed = parseUpdateFeed(
      R"({"build": 9, "url": "https://x.org/r/V%20T.zip?x=1", "signature": "c2ln", "notes": []})");
  ASSERT_TRUE(feed);
  // The address is kept as written, percent escape and query included.
  EXPECT_EQ(feed->url, "https://x.org/r/V%20T.zip?x=1");
  EXPECT_EQ(feed->signature, "c2ln");
  // A signature that is not a string is dropped rather than failing the whole feed.
  auto unsigned_ = parseUpdateFeed(R"({"build": 9, "url": "https://x.org/a.zip", "signature": 1})");
  ASSERT_TRUE(unsigned_);
  EXPECT_FALSE(unsigned_->signature);
}

}  // namespace
}  // namespace vt
