#include "platform/http.h"

#include <algorithm>
#include <cctype>

namespace vt {
namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "host" or "host:port" with the host one of this machine's names. The host must end where the
// name ends: "127.0.0.1.evil.example" is somebody else's.
bool isLoopbackAuthority(std::string_view authority) {
  std::string_view host = authority;
  std::string_view port;
  auto close = authority.rfind(']');
  auto colon = authority.find(':', close == std::string_view::npos ? 0 : close);
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  for (std::string_view name : {"127.0.0.1", "localhost", "[::1]"})
    if (equalIgnoringCase(host, name)) return true;
  return false;
}

}  // namespace

// Parsers disagree about the authority of an odd address: one reads "http://127.0.0.1:1@other/"
// as a port on this machine, another as a user name for "other", and a backslash ends the host
// for some and not for others. So the authority may hold no user-info marker and no backslash
// at all; the HTTP client's own parser judges the rest again before it connects.
bool isSecureAddress(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") return false;
  const std::string_view scheme = address.substr(0, colon);
  std::string_view authority = address.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (authority.empty() || authority.find_first_of("@\\") != std::string_view::npos) return false;
  if (equalIgnoringCase(scheme, "https")) return true;
  return equalIgnoringCase(scheme, "http") && isLoopbackAuthority(authority);
}

}  // namespace vt
