#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt::signing {

// Ed25519 keys and detached signatures of releases (libsodium). Keys and signatures travel as
// standard base64 text: the public key in the build, the signature in the update feed, the
// secret seed in the maintainer's key file.
//
// A release signature covers the build number together with the archive: the message is the
// build as 8 bytes (big-endian, two's complement) followed by the SHA-256 of the archive's bytes.
// Whoever can rewrite the feed can therefore neither offer an older signed archive under a higher
// number nor change the number of a signed one.

constexpr std::size_t kPublicKeyBytes = 32;
constexpr std::size_t kSeedBytes = 32;
constexpr std::size_t kSignatureBytes = 64;
constexpr std::size_t kMessageBytes = 8 + 32;

struct Keys {
  std::string publicKey;  // raw bytes
  std::string seed;       // raw bytes; the secret
};

std::string toBase64(std::string_view bytes);
// Absent unless `text` (surrounding whitespace ignored) is standard base64 with padding.
std::optional<std::string> fromBase64(std::string_view text);

// False when the library cannot start (no usable random source); nothing below works then.
bool ready();
std::optional<Keys> generateKeys();
std::optional<Keys> keysFromSeed(std::string_view seed);

// The signed message for `build` and the archive read through the open descriptor `fd` (read
// from its start in blocks, whatever its size; the descriptor's offset is left alone). Absent
// when it cannot be read.
std::optional<std::string> releaseMessage(int fd, std::int64_t build);

// The detached signature of release `build` whose archive is the file at `path`, or absent when
// the file cannot be read.
std::optional<std::string> signRelease(const std::string& path, std::int64_t build,
                                       const Keys& keys);
// Whether `signature` is the key's signature of release `build` with the archive read through
// `fd`.
bool verifyRelease(int fd, std::int64_t build, std::string_view signature,
                   std::string_view publicKey);
// The same for the archive at `path` (the signing tool's check).
bool verifyRelease(const std::string& path, std::int64_t build, std::string_view signature,
                   std::string_view publicKey);

}  // namespace vt::signing
