#pragma once

#include <optional>
#include <string>

#include "platform/update_verifier.h"

namespace vt {

class Processes;

// Verification where releases carry a code signature: the unpacked bundle must pass a strict,
// deep signature check and be signed by the same developer team as the running copy. The
// archive itself carries nothing to check.
class CodeSignVerifier : public UpdateVerifier {
 public:
  static constexpr const char* kCodesign = "/usr/bin/codesign";

  explicit CodeSignVerifier(Processes& processes) : processes_(processes) {}

  bool verifyArchive(const OpenFile& archive, std::int64_t build,
                     const std::optional<std::string>& signature) override;
  bool verifyBundle(const std::string& bundle, const std::string& installedBundle) override;

  // The team identifier the signature of `path` names (its "TeamIdentifier=" line); absent when
  // there is none, it is empty or it reads "not set" (an unsigned or ad-hoc signed bundle).
  std::optional<std::string> team(const std::string& path);

 private:
  Processes& processes_;
};

}  // namespace vt
