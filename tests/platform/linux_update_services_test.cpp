#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/linux/linux_update_services.h"
#include "platform/linux/signing.h"
#include "platform/posix/posix_files.h"
#include "support/waking_main_queue.h"

namespace vt {
namespace {

// The program quits while the background queue is in the middle of checking a signature. The
// check must finish on a verifier that is still there, key and all: with the queue ended last,
// the key's bytes are freed under the check (AddressSanitizer reports it where libsodium's reads
// are checked) and the verifier no longer holds a key when the check returns.
TEST(LinuxUpdateServicesTest, QuittingInTheMiddleOfAVerificationWaitsForIt) {
  ASSERT_TRUE(signing::ready());
  const std::string root = makeTemporaryFolder("velkin-update-services-");
  PosixFiles files{"", root};
  const std::string archive = joinPath(root, "u.zip");
  // Large enough that hashing it takes a while after the check has begun.
  ASSERT_TRUE(files.write(archive, std::string(24 * 1024 * 1024, 'z')));
  auto keys = signing::generateKeys();
  auto signature = signing::signRelease(archive, 8, *keys);
  ASSERT_TRUE(signature);
  auto file = files.openForReading(archive);
  ASSERT_TRUE(file);

  SimTime time;
  WakingMainQueue main{time};
  std::atomic<bool> started{false};
  std::atomic<bool> verified{false};
  std::atomic<bool> keptItsKey{false};
  std::optional<LinuxUpdateServices> services;
  services.emplace(main, signing::toBase64(keys->publicKey), "/nowhere/velkintouch",
                   std::map<std::string, std::string>{});
  SignatureVerifier& verifier = services->verifier;
  const std::string encoded = signing::toBase64(*signature);
  services->background.async([&] {
    started = true;
    verified = verifier.verifyArchive(*file, 8, encoded);
    keptItsKey = verifier.hasKey();
  });
  while (!started) std::this_thread::yield();
  services.reset();  // what quitting does to the program's services

  EXPECT_TRUE(verified);
  EXPECT_TRUE(keptItsKey);
  files.remove(root);
}

}  // namespace
}  // namespace vt
