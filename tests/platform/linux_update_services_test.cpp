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
// check must finish on a verifier that is still there, key and all, in a module still loaded:
// with the queue not ended first, the key's bytes (or the module's code) are freed under the
// check (AddressSanitizer reports it where libsodium's reads are checked) and a second check on
// the same task no longer passes.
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
  services.emplace(main, signing::toBase64(keys->publicKey), VELKIN_UPDATE_MODULE,
                   "/nowhere/velkintouch", std::map<std::string, std::string>{});
  UpdateVerifier& verifier = services->verifier;
  const std::string encoded = signing::toBase64(*signature);
  services->background.async([&] {
    started = true;
    verified = verifier.verifyArchive(*file, 8, encoded);
    keptItsKey = verifier.verifyArchive(*file, 8, encoded);
  });
  while (!started) std::this_thread::yield();
  services.reset();  // what quitting does to the program's services

  EXPECT_TRUE(verified);
  EXPECT_TRUE(keptItsKey);
  files.remove(root);
}

// Without its module (missing, or named by a path the loader would search for) the updater's
// parts refuse everything: no request answers, no archive unpacks, nothing passes a check.
TEST(LinuxUpdateServicesTest, WithoutTheModuleNothingIsFetchedUnpackedOrTrusted) {
  const std::string root = makeTemporaryFolder("velkin-update-services-");
  PosixFiles files{"", root};
  const std::string archive = joinPath(root, "u.zip");
  ASSERT_TRUE(files.write(archive, "PK"));
  auto file = files.openForReading(archive);
  ASSERT_TRUE(file);
  auto keys = signing::generateKeys();
  ASSERT_TRUE(keys);
  auto signature = signing::signRelease(archive, 8, *keys);
  ASSERT_TRUE(signature);
  for (const std::string& path : {joinPath(root, "velkin_update_linux.so"),
                                  std::string("velkin_update_linux.so"), std::string()}) {
    SimTime time;
    WakingMainQueue main{time};
    LinuxUpdateServices services{main, signing::toBase64(keys->publicKey), path,
                                 "/nowhere/velkintouch", std::map<std::string, std::string>{}};
    std::optional<std::optional<std::string>> body;
    std::optional<bool> written;
    services.http.fetch("https://127.0.0.1:1/feed", 5, [&](auto answer) { body = answer; });
    services.http.download("https://127.0.0.1:1/u.zip", joinPath(root, "d.zip"),
                           [&](bool done) { written = done; });
    main.runUntil([&] { return body && written; });
    EXPECT_EQ(*body, std::nullopt) << path;
    EXPECT_FALSE(*written) << path;
    EXPECT_FALSE(services.archive.unzip(*file, root)) << path;
    EXPECT_FALSE(services.verifier.verifyArchive(*file, 8, signing::toBase64(*signature))) << path;
    EXPECT_FALSE(services.verifier.verifyBundle(root, root)) << path;
  }
  files.remove(root);
}

// A release bundle carries its module, so an update replaces both; an installed program finds it
// in lib/velkintouch beside its bin folder. Always by absolute path.
TEST(LinuxUpdateServicesTest, TheModuleIsTakenFromTheBundleOrFromBesideTheProgramsFolder) {
  const std::string root = makeTemporaryFolder("velkin-update-services-");
  PosixFiles files{"", root};
  const std::string bundle = joinPath(root, "VelkinTouch");
  ASSERT_TRUE(files.createFolder(bundle));
  ASSERT_TRUE(files.write(joinPath(bundle, LinuxApplication::kBundleMarker), ""));
  EXPECT_EQ(updateModulePath(joinPath(bundle, "velkintouch")),
            joinPath(bundle, "velkin_update_linux.so"));
  EXPECT_EQ(updateModulePath("/usr/bin/velkintouch"),
            "/usr/lib/velkintouch/velkin_update_linux.so");
  EXPECT_EQ(updateModulePath(""), "");
  files.remove(root);
}

}  // namespace
}  // namespace vt
