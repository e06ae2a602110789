/*
 * Checks a downloaded bundle by running the codesign tool through the Processes service.
 * verifyBundle requires the new bundle to pass a deep, strict verification. It then compares the
 * team identifiers that team reads from the "-dv" output of the new and the installed bundle.
 * Output that is not valid UTF-8 yields no team, so such a bundle is refused.
 */
#include "update/code_sign_verifier.h"

#include <sstream>

#include "platform/processes.h"

namespace vt {
namespace {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte fixes the sequence length; C0, C1 and F5–FF start none, which excludes
    // two-byte overlong forms and anything above F4.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    if (length > 1) {
      auto second = static_cast<unsigned char>(bytes[i + 1]);
      // E0 below A0 and F0 below 90 are overlong, ED above 9F encodes a surrogate, and F4 above 8F
      // exceeds U+10FFFF; for example ED A0 80 is rejected.
      if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
          (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

bool CodeSignVerifier::verifyArchive(const OpenFile&, std::int64_t,
                                     const std::optional<std::string>&) {
  return true;
}

bool CodeSignVerifier::verifyBundle(const std::string& bundle, const std::string& installedBundle) {
  if (processes_.run(kCodesign, {"--verify", "--deep", "--strict", bundle}).exitCode != 0)
    return false;
  // Both teams must be present, so two bundles that each lack one never match.
  auto ours = team(installedBundle);
  auto theirs = team(bundle);
  return ours && theirs && *ours == *theirs;
}

std::optional<std::string> CodeSignVerifier::team(const std::string& path) {
  auto result = processes_.run(kCodesign, {"-dv", path});
  if (!isUtf8(result.output)) return std::nullopt;
  std::istringstream lines(result.output);
  const std::string key = "TeamIdentifier=";
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string identifier = line.substr(key.size());
    if (identifier.empty() || identifier == "not set") return std::nullopt;
    return identifier;
  }
  return std::nullopt;
}

}  // namespace vt
