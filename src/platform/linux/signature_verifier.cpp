/*
 * Keeps the trusted public key decoded from base64 and checks archives against a base64 signature
 * through signing::verifyRelease; it accepts bundles as they come.
 */
#include "platform/linux/signature_verifier.h"

#include "platform/files.h"
#include "platform/linux/signing.h"

namespace vt {

SignatureVerifier::SignatureVerifier(const std::string& publicKey) {
  auto bytes = signing::fromBase64(publicKey);
  // A bad or wrong-length key leaves publicKey_ empty, so every archive is then refused.
  if (bytes && bytes->size() == signing::kPublicKeyBytes) publicKey_ = std::move(*bytes);
}

bool SignatureVerifier::verifyArchive(const OpenFile& archive, std::int64_t build,
                                      const std::optional<std::string>& signature) {
  if (!publicKey_ || !signature) return false;
  auto bytes = signing::fromBase64(*signature);
  return bytes && signing::verifyRelease(archive.descriptor(), build, *bytes, *publicKey_);
}

bool SignatureVerifier::verifyBundle(const std::string&, const std::string&) {
  return true;
}

}  // namespace vt
