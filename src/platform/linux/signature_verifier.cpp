#include "platform/linux/signature_verifier.h"

#include "platform/linux/signing.h"

namespace vt {

SignatureVerifier::SignatureVerifier(const std::string& publicKey) {
  auto bytes = signing::fromBase64(publicKey);
  if (bytes && bytes->size() == signing::kPublicKeyBytes) publicKey_ = std::move(*bytes);
}

bool SignatureVerifier::verifyArchive(const std::string& archive,
                                      const std::optional<std::string>& signature) {
  if (!publicKey_ || !signature) return false;
  auto bytes = signing::fromBase64(*signature);
  return bytes && signing::verifyFile(archive, *bytes, *publicKey_);
}

bool SignatureVerifier::verifyBundle(const std::string&, const std::string&) {
  return true;
}

}  // namespace vt
