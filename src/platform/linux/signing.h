#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vt::signing {

// Ed25519 keys and detached signatures of whole files (libsodium). Keys and signatures travel as
// standard base64 text: the public key in the build, the signature in the update feed, the
// secret seed in the maintainer's key file.

constexpr std::size_t kPublicKeyBytes = 32;
constexpr std::size_t kSeedBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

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

// The detached signature of the file's content, or absent when the file cannot be read.
std::optional<std::string> signFile(const std::string& path, const Keys& keys);
bool verifyFile(const std::string& path, std::string_view signature, std::string_view publicKey);

}  // namespace vt::signing
