// velkintouch-sign: the maintainer's side of update signatures. Makes the key pair (the public
// half goes into the build as VELKIN_UPDATE_PUBLIC_KEY, the secret half stays with the
// maintainer), signs releases and prints the feed that offers them. A signature covers the build
// number together with the archive's bytes, so it holds only for the build it was made for.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/linux/signing.h"
#include "update/update_feed.h"

namespace {

using namespace vt;

constexpr const char* kUsage =
    "usage:\n"
    "  velkintouch-sign keygen SECRET_KEY_FILE       make a key pair; prints the public key\n"
    "  velkintouch-sign public SECRET_KEY_FILE       print the public key again\n"
    "  velkintouch-sign sign SECRET_KEY_FILE ARCHIVE BUILD\n"
    "                                                print the signature of release BUILD\n"
    "  velkintouch-sign verify PUBLIC_KEY ARCHIVE BUILD SIGNATURE\n"
    "                                                check a signature (exit 0 when valid)\n"
    "  velkintouch-sign feed SECRET_KEY_FILE ARCHIVE BUILD URL\n"
    "                                                print the update feed for ARCHIVE at URL\n";

// Prints the message on standard error after the tool's name and returns exit status 1, so
// commands can end with `return fail(...)`; helpers that return an optional call it only for the
// message.
int fail(const std::string& message) {
  std::cerr << "velkintouch-sign: " << message << "\n";
  return 1;
}

// The file holds just the base64 seed, from which the whole key pair is rebuilt. A file that
// cannot be opened, or text that does not decode, gives nullopt, which callers report as an
// unreadable secret key.
std::optional<signing::Keys> readKeys(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return std::nullopt;
  auto seed = signing::fromBase64(text.str());
  if (!seed) return std::nullopt;
  return signing::keysFromSeed(*seed);
}

// The secret is written only to a new file that nobody else may read.
int keygen(const std::string& path) {
  auto keys = signing::generateKeys();
  if (!keys) return fail("no random source");
  // O_EXCL makes the open fail when the file already exists, so an existing secret is never
  // overwritten; mode 0600 limits reading to the owner.
  int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return fail("cannot create " + path + " (it must not exist yet)");
  std::string text = signing::toBase64(keys->seed) + "\n";
  // A short write counts as failure, and the public key is printed only after the seed is fully
  // written and the file closed.
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (::close(fd) != 0 || !written) return fail("cannot write " + path);
  std::cout << signing::toBase64(keys->publicKey) << "\n";
  return 0;
}

// Reports a bad BUILD itself, so callers only return 1 on nullopt; for example "abc" prints the
// error and gives nullopt.
std::optional<std::int64_t> buildNumber(const std::string& text) {
  auto build = parseDecimalInteger(text);
  if (!build) fail("BUILD must be a decimal integer");
  return build;
}

std::optional<std::string> signatureOf(const std::string& keyFile, const std::string& file,
                                       std::int64_t build) {
  auto keys = readKeys(keyFile);
  if (!keys) {
    fail("cannot read the secret key in " + keyFile);
    return std::nullopt;
  }
  // The build number is signed together with the archive's bytes, so the same archive signed as
  // build 41 and as build 42 gives two different signatures.
  auto signature = signing::signRelease(file, build, *keys);
  if (!signature) fail("cannot read " + file);
  return signature;
}

// `args` excludes the program name. Each command runs only with its exact argument count; anything
// else, including no arguments, prints the usage and returns 2, distinct from the 1 of a failed
// command.
int run(const std::vector<std::string>& args) {
  if (!signing::ready()) return fail("libsodium cannot start");
  const std::string command = args.empty() ? "" : args[0];
  if (command == "keygen" && args.size() == 2) return keygen(args[1]);
  if (command == "public" && args.size() == 2) {
    auto keys = readKeys(args[1]);
    if (!keys) return fail("cannot read the secret key in " + args[1]);
    std::cout << signing::toBase64(keys->publicKey) << "\n";
    return 0;
  }
  if (command == "sign" && args.size() == 4) {
    auto build = buildNumber(args[3]);
    if (!build) return 1;
    auto signature = signatureOf(args[1], args[2], *build);
    if (!signature) return 1;
    std::cout << signing::toBase64(*signature) << "\n";
    return 0;
  }
  if (command == "verify" && args.size() == 5) {
    auto key = signing::fromBase64(args[1]);
    auto build = parseDecimalInteger(args[3]);
    auto signature = signing::fromBase64(args[4]);
    // A key, build or signature that does not parse prints "invalid" and exits 1, like a wrong
    // signature, with nothing on standard error.
    bool valid =
        key && build && signature && signing::verifyRelease(args[2], *build, *signature, *key);
    std::cout << (valid ? "valid" : "invalid") << "\n";
    return valid ? 0 : 1;
  }
  if (command == "feed" && args.size() == 5) {
    auto build = buildNumber(args[3]);
    if (!build) return 1;
    // The URL is checked before the secret key is read or the archive signed, so a bad address
    // costs neither.
    if (!isAddress(args[4]) || !isSecureAddress(args[4]))
      return fail("URL must be an https:// address (plain http only to this machine)");
    auto signature = signatureOf(args[1], args[2], *build);
    if (!signature) return 1;
    // For BUILD 42 this prints one JSON object holding the build 42, the URL and the base64
    // signature, indented by two spaces.
    nlohmann::json feed = {
        {"build", *build}, {"url", args[4]}, {"signature", signing::toBase64(*signature)}};
    std::cout << feed.dump(2) << "\n";
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips argv[0], so args[0] is the command word.
  return run(std::vector<std::string>(argv + 1, argv + argc));
}
