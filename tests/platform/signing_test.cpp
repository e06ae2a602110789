/*
 * Checks release signing end to end. A signature over an archive and its build number verifies
 * only with the same bytes, build and public key. SignatureVerifier accepts the base64 key and
 * signature as text. The signing tool, run as a separate process, makes keys, signs, verifies and
 * writes the feed JSON. Each test gets a fresh temporary folder holding the archive, which
 * TearDown removes, and a freshly generated key pair.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/linux/signature_verifier.h"
#include "platform/linux/signing.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"

namespace vt {
namespace {

class SigningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signing::ready());
    root = makeTemporaryFolder("velkin-signing-");
    archive = joinPath(root, "VelkinTouch-8.zip");
    ASSERT_TRUE(files.write(archive, std::string(100000, 'z') + "end"));
  }
  void TearDown() override { files.remove(root); }

  std::string root;
  std::string archive;
  PosixFiles files{"", ""};
  signing::Keys keys = *signing::generateKeys();
};

TEST_F(SigningTest, SignatureHoldsOnlyForTheSameBytesBuildAndKey) {
  auto signature = signing::signRelease(archive, 8, keys);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(signing::verifyRelease(archive, 8, *signature, keys.publicKey));
  // A second generated pair has a different public key, and dropping the signature's first
  // character breaks it.
  EXPECT_FALSE(signing::verifyRelease(archive, 8, *signature, signing::generateKeys()->publicKey));
  EXPECT_FALSE(signing::verifyRelease(archive, 8, signature->substr(1), keys.publicKey));
  // The build number is signed in full: 2^32 + 8 is refused, so it is not cut to 32 bits, and -8
  // is refused, so its sign counts.
  EXPECT_FALSE(signing::verifyRelease(joinPath(root, "missing"), 8, *signature, keys.publicKey));
  // The same archive offered as another build: an old release relabelled, or a number changed.
  for (std::int64_t other :
       {std::int64_t{9}, std::int64_t{7}, std::int64_t{-8}, (std::int64_t{1} << 32) + 8})
    EXPECT_FALSE(signing::verifyRelease(archive, other, *signature, keys.publicKey)) << other;
  // One appended newline changes the signed bytes, so the signature no longer holds.
  ASSERT_TRUE(files.append(archive, "\n"));
  EXPECT_FALSE(signing::verifyRelease(archive, 8, *signature, keys.publicKey));
  // The same seed gives the same key pair, which is how the key file works.
  EXPECT_EQ(signing::keysFromSeed(keys.seed)->publicKey, keys.publicKey);
}

TEST_F(SigningTest, VerifierNeedsItsKeyTheBuildAndTheFeedsSignature) {
  const std::string signature = signing::toBase64(*signing::signRelease(archive, 8, keys));
  const std::string key = signing::toBase64(keys.publicKey);
  auto file = files.openForReading(archive);
  ASSERT_TRUE(file);
  EXPECT_TRUE(SignatureVerifier(key).verifyArchive(*file, 8, signature));
  // Spaces and newlines around the key or the signature are ignored.
  EXPECT_TRUE(SignatureVerifier(" " + key + "\n").verifyArchive(*file, 8, signature + "\n"));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(*file, 9, signature));
  // A missing, empty or non-base64 signature is refused.
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(*file, 8, std::nullopt));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(*file, 8, ""));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(*file, 8, "not base64!"));
  // A build without a usable key installs nothing.
  for (const char* badKey : {"", "c2hvcnQ=", "not base64!"}) {
    // A bad key is detected when the verifier is built: hasKey() is false and every archive is
    // refused.
    SignatureVerifier verifier(badKey);
    EXPECT_FALSE(verifier.hasKey()) << badKey;
    EXPECT_FALSE(verifier.verifyArchive(*file, 8, signature)) << badKey;
  }
}

TEST_F(SigningTest, ToolMakesKeysSignsAndWritesTheFeed) {
  PosixProcesses processes;
  const std::string keyFile = joinPath(root, "release.key");
  auto keygen = processes.run(VELKIN_SIGN_TOOL, {"keygen", keyFile});
  ASSERT_EQ(keygen.exitCode, 0) << keygen.output;
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  // keygen writes a key file only its owner can read or write, and a second keygen on the same
  // path fails.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(processes.run(VELKIN_SIGN_TOOL, {"keygen", keyFile}).exitCode, 0);  // never overwrites

  const std::string publicKey = keygen.output.substr(0, keygen.output.find('\n'));
  // The public command prints exactly what keygen printed, so the public key can be recovered from
  // the key file.
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"public", keyFile}).output, keygen.output);
  // The signature is the first line of sign's output. It verifies with the library after base64
  // decoding, and the tool's verify exits 0 for build 8 and 1 for build 9.
  auto sign = processes.run(VELKIN_SIGN_TOOL, {"sign", keyFile, archive, "8"});
  ASSERT_EQ(sign.exitCode, 0) << sign.output;
  const std::string signature = sign.output.substr(0, sign.output.find('\n'));
  EXPECT_TRUE(signing::verifyRelease(archive, 8, *signing::fromBase64(signature),
                                     *signing::fromBase64(publicKey)));
  EXPECT_EQ(
      processes.run(VELKIN_SIGN_TOOL, {"verify", publicKey, archive, "8", signature}).exitCode, 0);
  EXPECT_EQ(
      processes.run(VELKIN_SIGN_TOOL, {"verify", publicKey, archive, "9", signature}).exitCode, 1);

  auto feed = processes.run(VELKIN_SIGN_TOOL, {"feed", keyFile, archive, "8",
                                               "https://updates.example.com/VelkinTouch-8.zip"});
  ASSERT_EQ(feed.exitCode, 0) << feed.output;
  // The feed's signature equals the one sign printed, so signing the same archive, build and key
  // twice gives the same text.
  auto json = nlohmann::json::parse(feed.output);
  EXPECT_EQ(json["build"], 8);
  EXPECT_EQ(json["url"], "https://updates.example.com/VelkinTouch-8.zip");
  EXPECT_EQ(json["signature"], signature);
  // The program would never download from a plain http address elsewhere.
  EXPECT_EQ(processes
                .run(VELKIN_SIGN_TOOL, {"feed", keyFile, archive, "8",
                                        "http://updates.example.com/VelkinTouch-8.zip"})
                .exitCode,
            1);

  ASSERT_TRUE(files.append(archive, "x"));
  EXPECT_EQ(
      processes.run(VELKIN_SIGN_TOOL, {"verify", publicKey, archive, "8", signature}).exitCode, 1);
  // Missing arguments exit with 2, distinct from the 1 given for a refused signature or address.
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"sign"}).exitCode, 2);
}

}  // namespace
}  // namespace vt
