// Reads an arbitrary body as the update server's feed, and as a decimal build number.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "update/update_feed.h"

namespace {

// The same number by another road: the standard reader, which takes "-" but not "+".
std::optional<std::int64_t> referenceDecimal(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;
  }
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(vt::parseDecimalInteger(body) == referenceDecimal(body));

  const std::optional<vt::UpdateFeed> feed = vt::parseUpdateFeed(body);
  if (feed) FUZZ_CHECK(vt::isAddress(feed->url));
  return 0;
}
