/*
 * Turns the update server's JSON answer into an UpdateFeed, parsing without exceptions so that a
 * malformed body yields absence. parseUpdateFeed requires "build" and "url" and keeps "signature"
 * only when it is a string. buildOf accepts a JSON integer or a decimal string, which it reads
 * through parseDecimalInteger. isAddress checks only the shape of the url.
 */
#include "update/update_feed.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace vt {
namespace {

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Unreserved and reserved characters of an address, and "%" for escapes.
bool isAddressCharacter(char c) {
  if (isAsciiLetter(c) || isAsciiDigit(c)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

std::optional<std::int64_t> buildOf(const nlohmann::json& value) {
  // Unsigned numbers are checked first because values above the int64 maximum, such as
  // 9223372036854775808, would not fit; they are refused rather than wrapped.
  if (value.is_number_unsigned()) {
    auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_string()) return parseDecimalInteger(value.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> parseDecimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // After this loop only digits remain, so from_chars can fail only by overflowing uint64.
  for (char c : text)
    if (!isAsciiDigit(c)) return std::nullopt;
  // Parsed as a magnitude first so that the most negative value still fits.
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!negative) {
    if (magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  // The negative limit is one past kMax: "-9223372036854775808" gives magnitude kMax+1 and returns
  // the minimum directly, because negating it as int64 would overflow; "-9223372036854775809" is
  // refused.
  if (magnitude > kMax + 1) return std::nullopt;
  if (magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(magnitude);
}

bool isAddress(std::string_view text) {
  auto colon = text.find(':');
  // Requires a non-empty scheme before the first colon and at least one character after it, so
  // "https:" alone or ":x" fails.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  if (!isAsciiLetter(text.front())) return false;
  for (char c : text.substr(0, colon))
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
  for (char c : text.substr(colon + 1))
    if (!isAddressCharacter(c)) return false;
  return true;
}

std::optional<UpdateFeed> parseUpdateFeed(std::string_view body) {
  // The third argument false turns off exceptions; a parse error yields a discarded value instead.
  auto document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  UpdateFeed feed;
  auto build = document.find("build");
  if (build == document.end()) return std::nullopt;
  auto number = buildOf(*build);
  if (!number) return std::nullopt;
  feed.build = *number;
  auto url = document.find("url");
  if (url == document.end() || !url->is_string() || !isAddress(url->get_ref<const std::string&>()))
    return std::nullopt;
  feed.url = url->get<std::string>();
  auto signature = document.find("signature");
  // A signature that is present but not a string is dropped without failing the feed.
  if (signature != document.end() && signature->is_string())
    feed.signature = signature->get<std::string>();
  return feed;
}

}  // namespace vt
