#include "platform/linux/signing.h"

#include <sodium.h>

#include "platform/posix/posix_files.h"

namespace vt::signing {
namespace {

const unsigned char* bytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::optional<std::string> readFile(const std::string& path) {
  return PosixFiles({}, {}).read(path);
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

bool ready() {
  static const bool started = sodium_init() >= 0;
  return started;
}

std::string toBase64(std::string_view bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytesOf(bytes), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating zero
  return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
  text = trimmed(text);
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::optional<Keys> generateKeys() {
  if (!ready()) return std::nullopt;
  std::string seed(kSeedBytes, '\0');
  randombytes_buf(seed.data(), seed.size());
  return keysFromSeed(seed);
}

std::optional<Keys> keysFromSeed(std::string_view seed) {
  if (!ready() || seed.size() != kSeedBytes) return std::nullopt;
  Keys keys;
  keys.seed = seed;
  keys.publicKey.assign(kPublicKeyBytes, '\0');
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(keys.publicKey.data()), secret,
                           bytesOf(seed));
  sodium_memzero(secret, sizeof secret);
  return keys;
}

std::optional<std::string> signFile(const std::string& path, const Keys& keys) {
  auto content = readFile(path);
  if (!content || !ready() || keys.seed.size() != kSeedBytes) return std::nullopt;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(publicKey, secret, bytesOf(keys.seed));
  std::string signature(kSignatureBytes, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       bytesOf(*content), content->size(), secret);
  sodium_memzero(secret, sizeof secret);
  return signature;
}

bool verifyFile(const std::string& path, std::string_view signature, std::string_view publicKey) {
  if (!ready() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
    return false;
  auto content = readFile(path);
  if (!content) return false;
  return crypto_sign_verify_detached(bytesOf(signature), bytesOf(*content), content->size(),
                                     bytesOf(publicKey)) == 0;
}

}  // namespace vt::signing
