#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

  enum class Signature { valid, missing, otherKey, tampered };

  // Puts a release with these entries on the server, offered as build 8.
  void publish(const std::vector<ZipEntry>& entries, Signature signature) {
    const std::string zip = joinPath(sim.root(), "release.zip");
    ASSERT_TRUE(writeZip(zip, entries));
    auto otherKeys = signing::generateKeys();
    auto signed_ = signing::signFile(zip, signature == Signature::otherKey ? *otherKeys : keys);
    ASSERT_TRUE(signed_);
    auto bytes = sim.files().read(zip);
    ASSERT_TRUE(bytes);
    if (signature == Signature::tampered) (*bytes)[bytes->size() / 2] ^= 0x01;
    server.serve("/files/VelkinTouch-8.zip", *bytes);
    nlohmann::json feed = {{"build", "8"}, {"url", server.address() + "/files/VelkinTouch-8.zip"}};
    if (signature != Signature::missing) feed["signature"] = signing::toBase64(*signed_);
    server.serve("/update/VelkinTouch.json", feed.dump());
  }
  // Runs a manual check until the program ends or the check is over.
  void checkAndSettle() {
    updater.check(true);
    ASSERT_TRUE(
        main.runUntil([this] { return !updater.busy() || !sim.record.of("terminate").empty(); }));
  }
  // Whether any update folder holds more than the download itself.
  bool anythingUnpacked() {
    for (const auto& folder : std::filesystem::directory_iterator(sim.files().temporaryFolder()))
      for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename() != Updater::kArchiveName) return true;
    return false;
  }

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

  auto launches = sim.record.of("run");
  ASSERT_EQ(launches.size(), 1u);
  const std::string prefix = "/bin/sh -c " + std::string(Updater::kInstallerScript) +
                             " velkintouch-installer 1000 " + bundle + " ";
  ASSERT_EQ(launches[0].compare(0, prefix.size(), prefix), 0) << launches[0];
  // The rest: the new bundle inside VelkinUpdate-<UUID>, and the command that starts it.
  const std::string rest = launches[0].substr(prefix.size());
  const std::string newBundle = rest.substr(0, rest.find(' '));
  EXPECT_EQ(rest.substr(newBundle.size()), " " + bundle + "/velkintouch");
  EXPECT_EQ(newBundle.rfind(joinPath(sim.files().temporaryFolder(), "VelkinUpdate-"), 0), 0u);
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
    if (c.signature != Signature::valid) {
      EXPECT_FALSE(anythingUnpacked()) << c.name;
    }
  }
}

TEST_F(UpdateOverLoopbackTest, ServerThatIsNotThereFailsAManualCheckWithItsAlert) {
  sim.defaults.setString(Updater::kServerDefault, "http://127.0.0.1:1");
  checkAndSettle();
  EXPECT_EQ(sim.record.of("alert"), std::vector<std::string>{Updater::kNoInfoMessage});
}

}  // namespace
}  // namespace vt
