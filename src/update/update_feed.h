#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// What the update server offers: the JSON object {"build": 42, "url": "https://...zip",
// "signature": "<base64>"}. Other keys are ignored.
struct UpdateFeed {
  std::int64_t build = 0;
  std::string url;
  // The detached signature of the release (this build number with the archive at `url`), for
  // platforms that check one.
  std::optional<std::string> signature;
};

// The feed in `body`, or absent when the body is not a JSON object, has no usable "build" (an
// integer, or a string holding a decimal integer) or no "url" string that forms an address.
std::optional<UpdateFeed> parseUpdateFeed(std::string_view body);

// A decimal integer with an optional leading "+" or "-" and nothing else around it; absent when
// empty, not all digits, or out of range.
std::optional<std::int64_t> parseDecimalInteger(std::string_view text);

// Whether `text` is an absolute address: a scheme, ":", and a rest made only of characters an
// address may hold (no spaces, controls or non-ASCII bytes).
bool isAddress(std::string_view text);

}  // namespace vt
