#pragma once

#include <optional>
#include <string>

#include "platform/update_verifier.h"

namespace vt {

// Verification where releases carry a detached Ed25519 signature: the downloaded archive, together
// with the build number it is offered as, must be signed by the key this build trusts, checked
// before the archive is unpacked. A build without a
// valid key accepts no update at all. The unpacked bundle then needs no further check: it is
// what the signed archive holds.
class SignatureVerifier : public UpdateVerifier {
 public:
  // `publicKey`: base64 of the 32-byte public key (`velkintouch-sign keygen` prints it).
  explicit SignatureVerifier(const std::string& publicKey);

  bool verifyArchive(const OpenFile& archive, std::int64_t build,
                     const std::optional<std::string>& signature) override;
  bool verifyBundle(const std::string& bundle, const std::string& installedBundle) override;

  bool hasKey() const { return publicKey_.has_value(); }

 private:
  std::optional<std::string> publicKey_;  // raw bytes
};

}  // namespace vt
