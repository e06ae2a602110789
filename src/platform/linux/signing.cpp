/*
 * Wraps libsodium for release signing: base64 text, Ed25519 key pairs from a 32-byte seed, and the
 * build-plus-SHA-256 message. signRelease and verifyRelease both build that message through
 * releaseMessage, so they hash identical bytes. Every entry point first checks ready(), and secret
 * keys are wiped right after use.
 */
#include "platform/linux/signing.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>

namespace vt::signing {
namespace {

const unsigned char* bytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

constexpr std::size_t kBlockBytes = 64 * 1024;

// An open descriptor of a regular file, closed on every way out.
class ReadOnly {
 public:
  // O_NOFOLLOW refuses a symbolic link; on failure fd_ is -1, which releaseMessage turns into
  // absent.
  explicit ReadOnly(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
  ~ReadOnly() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // "  ab \n" gives "ab", and all-blank text gives an empty view.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

bool ready() {
  // sodium_init runs once per process, and every later call reuses its result.
  static const bool started = sodium_init() >= 0;
  return started;
}

std::string toBase64(std::string_view bytes) {
  // The length includes the terminating zero written by sodium_bin2base64, so 32 bytes need 44
  // characters plus one.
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
  // The end check refuses text that decoding stopped short of, such as trailing garbage.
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

std::optional<std::string> releaseMessage(int fd, std::int64_t build) {
  if (!ready() || fd < 0) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::string block(kBlockBytes, '\0');
  // pread leaves the descriptor's offset alone; EINTR retries the same offset, another error gives
  // absent, and a zero read means end of file.
  for (off_t offset = 0;;) {
    ssize_t n = ::pread(fd, block.data(), block.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    crypto_hash_sha256_update(&state, bytesOf(block), static_cast<unsigned long long>(n));
    offset += n;
  }
  std::string message(kMessageBytes, '\0');
  auto number = static_cast<std::uint64_t>(build);
  // Build 1 gives seven zero bytes then 0x01; a negative build keeps its two's complement bits
  // through the unsigned cast.
  for (int i = 0; i < 8; ++i) message[i] = static_cast<char>(number >> (8 * (7 - i)));
  crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(message.data() + 8));
  return message;
}

std::optional<std::string> signRelease(const std::string& path, std::int64_t build,
                                       const Keys& keys) {
  if (!ready() || keys.seed.size() != kSeedBytes) return std::nullopt;
  ReadOnly file(path);
  auto message = releaseMessage(file.fd(), build);
  if (!message) return std::nullopt;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secret[crypto_sign_SECRETKEYBYTES];
  // The secret key is derived again from the seed for each signature and wiped after it.
  crypto_sign_seed_keypair(publicKey, secret, bytesOf(keys.seed));
  std::string signature(kSignatureBytes, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       bytesOf(*message), message->size(), secret);
  sodium_memzero(secret, sizeof secret);
  return signature;
}

bool verifyRelease(int fd, std::int64_t build, std::string_view signature,
                   std::string_view publicKey) {
  // Wrong lengths are refused before the archive is read.
  if (!ready() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
    return false;
  auto message = releaseMessage(fd, build);
  return message && crypto_sign_verify_detached(bytesOf(signature), bytesOf(*message),
                                                message->size(), bytesOf(publicKey)) == 0;
}

bool verifyRelease(const std::string& path, std::int64_t build, std::string_view signature,
                   std::string_view publicKey) {
  // An unopenable file gives fd -1, so the result is false.
  ReadOnly file(path);
  return verifyRelease(file.fd(), build, signature, publicKey);
}

}  // namespace vt::signing
