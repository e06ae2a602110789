#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/linux/curl_http.h"
#include "platform/linux/linux_application.h"
#include "platform/linux/linux_archive.h"
#include "platform/linux/signature_verifier.h"
#include "platform/linux/signing.h"
#include "platform/sim/sim_platform.h"
#include "support/loopback_server.h"
#include "support/waking_main_queue.h"
#include "support/zip_writer.h"
#include "update/updater.h"

namespace vt {
namespace {

// The updater with the real Linux network, archive and signature code against an HTTP server on
// this machine. Only the installer's start and the program's end are simulated.
class UpdateOverLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(signing::ready());
    bundle = joinPath(sim.root(), "opt/VelkinTouch");
    ASSERT_TRUE(sim.files().createFolder(bundle));
    ASSERT_TRUE(sim.files().write(joinPath(bundle, LinuxApplication::kBundleMarker), ""));
    ASSERT_TRUE(sim.files().write(joinPath(bundle, "velkintouch"), "old"));
    application.setTerminateHandler([this] { sim.record.add("terminate"); });
  }

  enum class Signature { valid, missing, otherKey, tampered, olderBuild, newerBuild };

  // Puts a release with these entries on the server, offered as build 8.
  void publish(const std::vector<ZipEntry>& entries, Signature signature) {
    const std::string zip = joinPath(sim.root(), "release.zip");
    ASSERT_TRUE(writeZip(zip, entries));
    auto otherKeys = signing::generateKeys();
    std::int64_t signedBuild = signature == Signature::olderBuild   ? 7
                               : signature == Signature::newerBuild ? 9
                                                                    : 8;
    auto signed_ = signing::signRelease(zip, signedBuild,
                                        signature == Signature::otherKey ? *otherKeys : keys);
    ASSERT_TRUE(signed_);
    auto bytes = sim.files().read(zip);
    ASSERT_TRUE(bytes);
    if (signature == Signature::tampered) (*bytes)[bytes->size() / 2] ^= 0x01;
    server.serve("/files/VelkinTouch-8.zip", *bytes);
    offer(server.address() + "/files/VelkinTouch-8.zip",
          signature == Signature::missing ? std::nullopt
                                          : std::optional(signing::toBase64(*signed_)));
  }
  void offer(const std::string& url, const std::optional<std::string>& signature) {
    nlohmann::json feed = {{"build", "8"}, {"url", url}};
    if (signature) feed["signature"] = *signature;
    server.serve("/update/VelkinTouch.json", feed.dump());
  }
  // Runs a manual check until the program ends or the check is over.
  void checkAndSettle() { checkAndSettle(updater); }
  void checkAndSettle(Updater& which) {
    which.check(true);
    ASSERT_TRUE(
        main.runUntil([&] { return !which.busy() || !sim.record.of("terminate").empty(); }));
  }
  // The installer's update folder, new bundle and launch command, from its one start.
  std::vector<std::string> installerPaths() {
    auto launches = sim.record.of("run");
    const std::string prefix = "/bin/sh -c " + std::string(Updater::kInstallerScript) +
                               " velkintouch-installer 1000 " + bundle + " ";
    if (launches.size() != 1 || launches[0].compare(0, prefix.size(), prefix) != 0) return {};
    std::istringstream rest(launches[0].substr(prefix.size()));
    std::vector<std::string> words;
    for (std::string word; rest >> word;) words.push_back(word);
    return words;
  }
  bool temporaryFolderIsEmpty() { return std::filesystem::is_empty(sim.files().temporaryFolder()); }

  SimPlatform sim;
  WakingMainQueue main{sim.time};
  LoopbackServer server;
  signing::Keys keys = *signing::generateKeys();
  std::string bundle;
  LinuxApplication application{joinPath(sim.root(), "opt/VelkinTouch/velkintouch"),
                               {{"CFBundleShortVersionString", "1.0"}, {"CFBundleVersion", "7"}}};
  LinuxArchive archive;
  SignatureVerifier verifier{signing::toBase64(keys.publicKey)};
  CurlHttp http{main};
  Updater updater{{main, sim.background, sim.files(), sim.processes, sim.defaults, http, archive,
                   verifier, application, sim.dialogs},
                  server.address()};
};

std::string noAnswer() {
  return std::string(Updater::kNoInfoMessage) + " (" + Updater::kNoAnswerReason + ")";
}

const std::vector<ZipEntry> kRelease = {
    {"VelkinTouch/", "", 0755, ""},
    {"VelkinTouch/velkintouch", "new", 0755, ""},
    {"VelkinTouch/.velkintouch-bundle", "", 0644, ""},
};

TEST_F(UpdateOverLoopbackTest, NewerSignedReleaseIsDownloadedUnpackedAndHandedToTheInstaller) {
  publish(kRelease, Signature::valid);
  checkAndSettle();

  EXPECT_EQ(server.requestedPaths(),
            (std::vector<std::string>{"/update/VelkinTouch.json", "/files/VelkinTouch-8.zip"}));

  // The update folder, the new bundle inside it, and the command that starts the installed one.
  auto paths = installerPaths();
  ASSERT_EQ(paths.size(), 3u) << testing::PrintToString(sim.record.of("run"));
  const std::string folder = paths[0];
  const std::string newBundle = paths[1];
  EXPECT_EQ(paths[2], bundle + "/velkintouch");
  EXPECT_EQ(folder.rfind(joinPath(sim.files().temporaryFolder(), "VelkinUpdate-"), 0), 0u);
  EXPECT_EQ(newBundle, joinPath(folder, "VelkinTouch"));
  // Made fresh for this update, and nobody else's to enter.
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, ::geteuid());
  EXPECT_EQ(sim.files().read(joinPath(newBundle, "velkintouch")), "new");
  EXPECT_TRUE(std::filesystem::status(joinPath(newBundle, "velkintouch")).permissions() ==
              std::filesystem::perms(0755));
  EXPECT_EQ(sim.record.of("terminate").size(), 1u);
  EXPECT_TRUE(sim.record.of("alert").empty());
}

TEST_F(UpdateOverLoopbackTest, UnsafeOrUnverifiedReleasesLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::vector<ZipEntry> entries;
    Signature signature;
  };
  std::vector<ZipEntry> escaping = kRelease;
  escaping.push_back({"../escaped", "evil", 0644, ""});
  std::vector<ZipEntry> throughLink = kRelease;
  throughLink.insert(throughLink.begin(), {"VelkinTouch/lib", "", 0777, "../.."});
  throughLink.push_back({"VelkinTouch/lib/escaped", "evil", 0644, ""});
  const Case cases[] = {
      {"entry escaping the folder", escaping, Signature::valid},
      {"entry through a link", throughLink, Signature::valid},
      {"no signature", kRelease, Signature::missing},
      {"signed with another key", kRelease, Signature::otherKey},
      {"tampered after signing", kRelease, Signature::tampered},
      // A feed rewritten to offer an old signed release under a higher number, or to change
      // the number of a signed one.
      {"signed as an older build", kRelease, Signature::olderBuild},
      {"signed as another build", kRelease, Signature::newerBuild},
  };
  for (const auto& c : cases) {
    sim.record.clear();
    sim.files().remove(sim.files().temporaryFolder());
    sim.files().createFolder(sim.files().temporaryFolder());
    publish(c.entries, c.signature);
    checkAndSettle();
    EXPECT_FALSE(updater.busy()) << c.name;
    EXPECT_TRUE(sim.record.of("run").empty()) << c.name;
    EXPECT_TRUE(sim.record.of("terminate").empty()) << c.name;
    EXPECT_TRUE(sim.record.of("alert").empty()) << c.name;
    EXPECT_EQ(sim.files().read(joinPath(bundle, "velkintouch")), "old") << c.name;
    EXPECT_FALSE(sim.files().exists(joinPath(sim.files().temporaryFolder(), "escaped"))) << c.name;
    EXPECT_FALSE(sim.files().exists(joinPath(sim.root(), "escaped"))) << c.name;
    // Nothing of the refused update is left: the download, what was unpacked, its folder.
    EXPECT_TRUE(temporaryFolderIsEmpty()) << c.name;
  }
}

// Checks the archive for real, then puts a foreign one in its place, as another program of the
// user's could between the check and the unpacking.
class SwappingVerifier : public UpdateVerifier {
 public:
  SwappingVerifier(UpdateVerifier& inner, std::string foreign)
      : inner_(inner), foreign_(std::move(foreign)) {}
  bool verifyArchive(const OpenFile& archive, std::int64_t build,
                     const std::optional<std::string>& signature) override {
    bool accepted = inner_.verifyArchive(archive, build, signature);
    std::filesystem::rename(foreign_, archive.path());
    return accepted;
  }
  bool verifyBundle(const std::string& bundle, const std::string& installed) override {
    return inner_.verifyBundle(bundle, installed);
  }

 private:
  UpdateVerifier& inner_;
  std::string foreign_;
};

TEST_F(UpdateOverLoopbackTest, WhatIsUnpackedIsTheArchiveThatWasVerified) {
  publish(kRelease, Signature::valid);
  const std::string foreign = joinPath(sim.root(), "foreign.zip");
  ASSERT_TRUE(writeZip(foreign, {{"VelkinTouch/", "", 0755, ""},
                                 {"VelkinTouch/velkintouch", "evil", 0755, ""},
                                 {"VelkinTouch/.velkintouch-bundle", "", 0644, ""}}));
  SwappingVerifier swapping(verifier, foreign);
  Updater swapped{{main, sim.background, sim.files(), sim.processes, sim.defaults, http, archive,
                   swapping, application, sim.dialogs},
                  server.address()};
  checkAndSettle(swapped);

  ASSERT_EQ(sim.record.of("terminate").size(), 1u);
  auto paths = installerPaths();
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(sim.files().read(joinPath(paths[1], "velkintouch")), "new");
}

// The installer put the old version back (the program here still is build 7): the program that
// starts again asks the feed but leaves the release it failed to install on the server.
TEST_F(UpdateOverLoopbackTest, ReleaseWhoseInstallFailedIsNotDownloadedAgainAutomatically) {
  publish(kRelease, Signature::valid);
  checkAndSettle();
  ASSERT_EQ(sim.record.of("terminate").size(), 1u);

  Updater restarted{{main, sim.background, sim.files(), sim.processes, sim.defaults, http, archive,
                     verifier, application, sim.dialogs},
                    server.address()};
  restarted.check(false);
  ASSERT_TRUE(
      main.runUntil([&] { return !restarted.busy() || sim.record.of("terminate").size() > 1; }));
  EXPECT_EQ(server.requestedPaths(),
            (std::vector<std::string>{"/update/VelkinTouch.json", "/files/VelkinTouch-8.zip",
                                      "/update/VelkinTouch.json"}));
  EXPECT_EQ(sim.record.of("terminate").size(), 1u);
}

// The archive's own address is held to the feed's rule: a plain http address elsewhere is never
// asked, and neither is one a redirect leads to.
TEST_F(UpdateOverLoopbackTest, ArchiveFromAPlainHttpAddressIsNeverDownloaded) {
  LoopbackServer elsewhere(32, "127.0.0.2");
  elsewhere.serve("/VelkinTouch-8.zip", "zip bytes");
  server.redirect("/files/VelkinTouch-8.zip", elsewhere.address() + "/VelkinTouch-8.zip");
  for (const std::string& url : {elsewhere.address() + "/VelkinTouch-8.zip",
                                 server.address() + "/files/VelkinTouch-8.zip"}) {
    sim.record.clear();
    offer(url, "c2ln");
    checkAndSettle();
    EXPECT_TRUE(sim.record.of("run").empty()) << url;
    EXPECT_TRUE(temporaryFolderIsEmpty()) << url;
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(UpdateOverLoopbackTest, FeedOverItsSizeLimitFailsTheCheck) {
  nlohmann::json feed = {{"build", "8"},
                         {"url", server.address() + "/files/VelkinTouch-8.zip"},
                         {"padding", std::string(Http::kMaxFetchBytes, ' ')}};
  server.serve("/update/VelkinTouch.json", feed.dump());
  checkAndSettle();
  EXPECT_EQ(sim.record.of("alert"), std::vector<std::string>{noAnswer()});
  EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/update/VelkinTouch.json"});
}

TEST_F(UpdateOverLoopbackTest, ServerThatIsNotThereFailsAManualCheckWithItsAlert) {
  sim.defaults.setString(Updater::kServerDefault, "http://127.0.0.1:1");
  checkAndSettle();
  EXPECT_EQ(sim.record.of("alert"), std::vector<std::string>{noAnswer()});
}

}  // namespace
}  // namespace vt
