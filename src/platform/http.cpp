#include "platform/http.h"

#include <algorithm>
#include <cctype>

namespace vt {
namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// The host must end where the name ends: "127.0.0.1.evil.example" is somebody else's.
bool isLoopbackHttp(std::string_view address) {
  constexpr std::string_view kScheme = "http://";
  if (!startsWithIgnoringCase(address, kScheme)) return false;
  std::string_view rest = address.substr(kScheme.size());
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
    if (startsWithIgnoringCase(rest, host) &&
        (rest.size() == host.size() || rest[host.size()] == ':' || rest[host.size()] == '/'))
      return true;
  }
  return false;
}

}  // namespace

bool isSecureAddress(std::string_view address) {
  return startsWithIgnoringCase(address, "https://") || isLoopbackHttp(address);
}

}  // namespace vt
