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

TEST_F(SigningTest, SignatureHoldsOnlyForTheSameBytesAndKey) {
  auto signature = signing::signFile(archive, keys);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(signing::verifyFile(archive, *signature, keys.publicKey));
  EXPECT_FALSE(signing::verifyFile(archive, *signature, signing::generateKeys()->publicKey));
  EXPECT_FALSE(signing::verifyFile(archive, signature->substr(1), keys.publicKey));
  EXPECT_FALSE(signing::verifyFile(joinPath(root, "missing"), *signature, keys.publicKey));
  ASSERT_TRUE(files.append(archive, "\n"));
  EXPECT_FALSE(signing::verifyFile(archive, *signature, keys.publicKey));
  // The same seed gives the same key pair, which is how the key file works.
  EXPECT_EQ(signing::keysFromSeed(keys.seed)->publicKey, keys.publicKey);
}

TEST_F(SigningTest, VerifierNeedsItsKeyAndTheFeedsSignature) {
  const std::string signature = signing::toBase64(*signing::signFile(archive, keys));
  const std::string key = signing::toBase64(keys.publicKey);
  EXPECT_TRUE(SignatureVerifier(key).verifyArchive(archive, signature));
  EXPECT_TRUE(SignatureVerifier(" " + key + "\n").verifyArchive(archive, signature + "\n"));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(archive, std::nullopt));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(archive, ""));
  EXPECT_FALSE(SignatureVerifier(key).verifyArchive(archive, "not base64!"));
  // A build without a usable key installs nothing.
  for (const char* badKey : {"", "c2hvcnQ=", "not base64!"}) {
    SignatureVerifier verifier(badKey);
    EXPECT_FALSE(verifier.hasKey()) << badKey;
    EXPECT_FALSE(verifier.verifyArchive(archive, signature)) << badKey;
  }
}

TEST_F(SigningTest, ToolMakesKeysSignsAndWritesTheFeed) {
  PosixProcesses processes;
  const std::string keyFile = joinPath(root, "release.key");
  auto keygen = processes.run(VELKIN_SIGN_TOOL, {"keygen", keyFile});
  ASSERT_EQ(keygen.exitCode, 0) << keygen.output;
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(processes.run(VELKIN_SIGN_TOOL, {"keygen", keyFile}).exitCode, 0);  // never overwrites

  const std::string publicKey = keygen.output.substr(0, keygen.output.find('\n'));
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"public", keyFile}).output, keygen.output);
  auto sign = processes.run(VELKIN_SIGN_TOOL, {"sign", keyFile, archive});
  ASSERT_EQ(sign.exitCode, 0) << sign.output;
  const std::string signature = sign.output.substr(0, sign.output.find('\n'));
  EXPECT_TRUE(SignatureVerifier(publicKey).verifyArchive(archive, signature));
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"verify", publicKey, archive, signature}).exitCode, 0);

  auto feed = processes.run(VELKIN_SIGN_TOOL, {"feed", keyFile, archive, "8",
                                               "https://updates.example.com/VelkinTouch-8.zip"});
  ASSERT_EQ(feed.exitCode, 0) << feed.output;
  auto json = nlohmann::json::parse(feed.output);
  EXPECT_EQ(json["build"], 8);
  EXPECT_EQ(json["url"], "https://updates.example.com/VelkinTouch-8.zip");
  EXPECT_EQ(json["signature"], signature);

  ASSERT_TRUE(files.append(archive, "x"));
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"verify", publicKey, archive, signature}).exitCode, 1);
  EXPECT_EQ(processes.run(VELKIN_SIGN_TOOL, {"sign"}).exitCode, 2);
}

}  // namespace
}  // namespace vt
