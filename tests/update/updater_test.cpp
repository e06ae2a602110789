/*
 * Tests the Updater against a simulated platform by setting up bundle info, user defaults, the
 * HTTP feed and the archive, calling check or start, running the simulated clock, and comparing
 * the recorded effect lines. The fixture installs a bundle at version 1.2, build 7, serves an
 * archive whose one application folder matches the bundle's name, and builds one Updater over the
 * fixture's services. offer() publishes a feed that names a build. A check for a newer build goes
 * fetch, download, archive verification, unzip, bundle verification, installer launch, terminate.
 * Feed failures alert only on manual checks, and failures after the download stay silent. busy()
 * turns away overlapping checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/sim/sim_platform.h"
#include "update/updater.h"

namespace vt {
namespace {

// kServer is the built-in server passed to the Updater. kFeed is what feed() yields for the
// fixture's bundle when no server default is set: the server, "/update/", the bundle name without
// ".app", then ".json".
constexpr const char* kServer = "https://updates.example.com";
constexpr const char* kFeed = "https://updates.example.com/update/VelkinTouch.json";
constexpr const char* kArchiveUrl = "https://updates.example.com/files/VelkinTouch-8.zip";
// The alert a manual check shows when the feed's build is not newer than the installed one; it
// ends with the short version string "1.2" in parentheses.
constexpr const char* kLatest = "최신 버전이에요 (1.2)";
// The alert of a check that got no usable feed, with its reason.
std::string noInfo(const char* reason) {
  // For example, noInfo(Updater::kNoAnswerReason) is kNoInfoMessage, a space, then the reason in
  // parentheses.
  return std::string(Updater::kNoInfoMessage) + " (" + reason + ")";
}

class UpdaterTest : public ::testing::Test {
 protected:
  // The bundle lives under the simulated root, so the installer line and the update folder can be
  // predicted from sim.root(). The archive's "VelkinTouch.app/" entry makes unzip produce a bundle
  // with the same name as the installed one.
  UpdaterTest() {
    bundle = joinPath(sim.root(), "Applications/VelkinTouch.app");
    sim.files().createFolder(bundle);
    sim.application.setBundlePath(bundle);
    sim.application.setInfo("CFBundleShortVersionString", "1.2");
    sim.application.setInfo("CFBundleVersion", "7");
    sim.archive.setEntries({"VelkinTouch.app/", "VelkinTouch.app/Contents/Info.plist"});
    sim.http.setFile(kArchiveUrl, "zip bytes");
  }

  // The braces fill Updater::Services in member order, so this list must follow that declaration.
  Updater::Services services() {
    return {sim.time, sim.background, sim.files(),        sim.processes,   sim.defaults,
            sim.http, sim.archive,    sim.updateVerifier, sim.application, sim.dialogs};
  }
  // The build is put into the JSON unquoted: "8" gives a number and "\"+1\"" gives a string. The
  // signature "c2ln" comes back unchanged in the verify-archive line.
  void offer(const std::string& build) {
    sim.http.setBody(kFeed, R"({"build": )" + build + R"(, "url": ")" + kArchiveUrl +
                                R"(", "signature": "c2ln"})");
  }
  // Counts the recorded lines of one kind, such as "fetch" or "terminate".
  std::size_t count(const std::string& kind) { return sim.record.of(kind).size(); }
  // The folder the update went to, from the download's verification line.
  std::string updateFolder() {
    // The first verify-archive line begins with the archive path. It is cut at the first space,
    // then its last path component "/u.zip" is dropped. Without a verified download the result is
    // empty.
    auto lines = sim.record.of("verify-archive");
    if (lines.empty()) return {};
    auto archive = lines.front().substr(0, lines.front().find(' '));
    return archive.substr(0, archive.rfind('/'));
  }
  // The argument order here is exactly what the installed program must pass to /bin/sh: old
  // bundle, update folder, new bundle, then the relaunch command with the old bundle.
  std::string installerLine(const std::string& folder, const std::string& newBundle) {
    return "run /bin/sh -c " + std::string(Updater::kInstallerScript) +
           " velkintouch-installer 1000 " + bundle + " " + folder + " " + newBundle +
           " /usr/bin/open " + bundle;
  }
  // Used after a failed or refused install to show that the per-update folder under the temporary
  // folder was removed.
  bool temporaryFolderIsEmpty(SimPlatform& s) {
    return std::filesystem::is_empty(s.files().temporaryFolder());
  }

  // sim is declared before bundle and updater, and members are built in that order, so services()
  // in updater's initializer reads a constructed sim. The constructor body runs later, and the
  // tests show its bundle settings still reach updater, which reads them on each call.
  SimPlatform sim;
  std::string bundle;
  Updater updater{services(), kServer};
};

// Only a whole decimal integer with an optional sign counts as a build. "1.5", "", "12a" or a
// missing key all give 0.
TEST_F(UpdaterTest, VersionAndBuildComeFromTheBundleInformation) {
  struct Case {
    std::optional<std::string> build;
    std::int64_t expected;
  };
  // The cases are taken by value, so the optional build can be passed straight to setInfo.
  for (Case c : {Case{"7", 7}, Case{"+12", 12}, Case{"-3", -3}, Case{"1.5", 0}, Case{"", 0},
                 Case{"12a", 0}, Case{std::nullopt, 0}}) {
    sim.application.setInfo("CFBundleVersion", c.build);
    EXPECT_EQ(updater.build(), c.expected) << c.build.value_or("(missing)");
  }
  EXPECT_EQ(updater.version(), "1.2");
  sim.application.setInfo("CFBundleShortVersionString", std::nullopt);
  EXPECT_EQ(updater.version(), "?");
}

TEST_F(UpdaterTest, FeedIsServerUpdateSlugJson) {
  struct Case {
    const char* bundleName;
    std::optional<std::string> server;  // the user default; the built-in one when absent
    std::optional<std::string> feed;
  };
  const Case cases[] = {
      {"VelkinTouch.app", std::nullopt, kFeed},
      {"Velkin Touch.app", std::nullopt, "https://updates.example.com/update/Velkin-Touch.json"},
      {"VelkinTouch", std::nullopt, kFeed},
      {"Velkin#1.app", std::nullopt, "https://updates.example.com/update/Velkin%231.json"},
      {"VelkinTouch.app", "https://mirror.example.org/v/",
       "https://mirror.example.org/v/update/VelkinTouch.json"},
      {"VelkinTouch.app", "http://127.0.0.1:8080", "http://127.0.0.1:8080/update/VelkinTouch.json"},
      {"VelkinTouch.app", "http://updates.example.com", std::nullopt},
      {"VelkinTouch.app", "http://127.0.0.1.evil.example", std::nullopt},
      {"VelkinTouch.app", "", std::nullopt},
  };
  // One updater serves every case, so feed() must read the bundle path and the server default on
  // each call.
  for (const auto& c : cases) {
    sim.application.setBundlePath(joinPath(sim.root(), c.bundleName));
    if (c.server)
      sim.defaults.setString(Updater::kServerDefault, *c.server);
    else
      sim.defaults.remove(Updater::kServerDefault);
    EXPECT_EQ(updater.feed(), c.feed) << c.bundleName << " " << c.server.value_or("(built in)");
  }
  sim.application.setBundlePath(std::nullopt);
  EXPECT_FALSE(updater.feed());
}

// Each body is tried manually and then automatically. Both record the feed fetch, but only the
// manual check adds "activate" and an alert. A string build that is not an integer, a missing url,
// plain http and an https url with text before '@' all fail. Build 7 (equal) and "+6" (older) both
// count as up to date.
TEST_F(UpdaterTest, ManualCheckReportsFeedOutcomesAndAutomaticStaysSilent) {
  struct Case {
    std::optional<std::string> body;  // absent: the server does not answer
    std::string alert;
  };
  const Case cases[] = {
      {std::nullopt, noInfo(Updater::kNoAnswerReason)},
      {"<html>Bad Gateway</html>", noInfo(Updater::kBadAnswerReason)},
      {R"({"build": "1.5", "url": "https://x.org/a.zip"})", noInfo(Updater::kBadAnswerReason)},
      {R"({"build": 8})", noInfo(Updater::kBadAnswerReason)},
      {R"({"build": 8, "url": "http://x.org/a.zip"})", noInfo(Updater::kUnsafeAddressReason)},
      {R"({"build": 8, "url": "https://127.0.0.1:1@x.org/a.zip"})",
       noInfo(Updater::kUnsafeAddressReason)},
      {R"({"build": 7, "url": "https://x.org/a.zip"})", kLatest},
      {R"({"build": "+6", "url": "https://x.org/a.zip"})", kLatest},
  };
  for (const auto& c : cases) {
    for (bool manual : {true, false}) {
      // Clearing the feed before each pass makes the no-body case a server that does not answer,
      // rather than leaving the previous case's body in place.
      sim.record.clear();
      sim.http.remove(kFeed);
      if (c.body) sim.http.setBody(kFeed, *c.body);
      updater.check(manual);
      sim.time.runUntilIdle();
      std::vector<std::string> expected{"fetch " + std::string(kFeed) + " 60"};
      if (manual) expected.insert(expected.end(), {"activate", "alert " + c.alert});
      EXPECT_EQ(sim.record.lines(), expected) << c.body.value_or("(no answer)") << " " << manual;
      EXPECT_FALSE(updater.busy());
    }
  }
}

// With a plain-http server, or with no bundle path, no feed address exists. Nothing is fetched,
// and a manual check still activates and alerts with the specific reason.
TEST_F(UpdaterTest, MissingBundleOrServerFailsTheCheckWithoutAsking) {
  sim.defaults.setString(Updater::kServerDefault, "http://updates.example.com");
  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(sim.record.lines(),
            (std::vector<std::string>{"activate", "alert " + noInfo(Updater::kNoServerReason)}));
  EXPECT_FALSE(updater.busy());

  sim.record.clear();
  sim.defaults.remove(Updater::kServerDefault);
  sim.application.setBundlePath(std::nullopt);
  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(sim.record.lines(),
            (std::vector<std::string>{"activate", "alert " + noInfo(Updater::kNoBundleReason)}));
}

// A missing build counts as 0, so the string build "+1" is newer. The folder name ends in six
// letters or digits, and the folder is readable only by the user (0700).
TEST_F(UpdaterTest, NewerBuildIsDownloadedVerifiedUnpackedAndInstalled) {
  sim.application.setInfo("CFBundleVersion", std::nullopt);  // counts as 0
  offer("\"+1\"");
  updater.check(true);
  sim.time.runUntilIdle();

  const std::string folder = updateFolder();
  EXPECT_TRUE(std::regex_match(
      folder, std::regex(sim.files().temporaryFolder() + "/VelkinUpdate-[A-Za-z0-9]{6}")))
      << folder;
  // Private to the user; the installer removes it once the swap is done.
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms(0700));
  const std::string archive = folder + "/u.zip";
  const std::string newBundle = folder + "/VelkinTouch.app";
  EXPECT_EQ(sim.record.lines(),
            (std::vector<std::string>{
                "fetch " + std::string(kFeed) + " 60", "download " + std::string(kArchiveUrl),
                "verify-archive " + archive + " 1 c2ln", "unzip " + archive + " " + folder,
                "verify-bundle " + newBundle + " " + bundle, installerLine(folder, newBundle),
                "terminate"}));
  EXPECT_EQ(sim.files().read(archive), "zip bytes");
  // After terminate, busy() stays true for good, so the second check below records no further
  // fetch.
  EXPECT_TRUE(updater.busy());  // the program ends; nothing may start another check

  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(count("fetch"), 1u);
}

// Each case gets its own SimPlatform and Updater, so one case's failure cannot affect the next.
// unpacked records whether the flow reached unzip: a failed download or a rejected archive stops
// before it.
TEST_F(UpdaterTest, FailuresAfterTheFeedAreSilentAndLeaveTheProgramRunning) {
  struct Case {
    const char* name;
    std::function<void(SimPlatform&)> arrange;
    bool unpacked;
  };
  const Case cases[] = {
      {"download fails", [](SimPlatform& s) { s.http.remove(kArchiveUrl); }, false},
      {"archive rejected", [](SimPlatform& s) { s.updateVerifier.setArchiveAccepted(false); },
       false},
      {"archive does not unpack", [](SimPlatform& s) { s.archive.setFails(true); }, true},
      {"no bundle of that name", [](SimPlatform& s) { s.archive.setEntries({"Other.app/"}); },
       true},
      {"bundle rejected", [](SimPlatform& s) { s.updateVerifier.setBundleAccepted(false); }, true},
  };
  for (const auto& c : cases) {
    SimPlatform s;
    s.application.setBundlePath(joinPath(s.root(), "VelkinTouch.app"));
    s.application.setInfo("CFBundleVersion", "7");
    s.archive.setEntries({"VelkinTouch.app/"});
    s.http.setBody(kFeed, R"({"build": 8, "url": ")" + std::string(kArchiveUrl) + "\"}");
    s.http.setFile(kArchiveUrl, "zip bytes");
    c.arrange(s);
    Updater u({s.time, s.background, s.files(), s.processes, s.defaults, s.http, s.archive,
               s.updateVerifier, s.application, s.dialogs},
              kServer);
    u.check(true);
    s.time.runUntilIdle();
    EXPECT_FALSE(u.busy()) << c.name;
    EXPECT_TRUE(s.record.of("alert").empty()) << c.name;
    EXPECT_TRUE(s.record.of("run").empty()) << c.name;
    EXPECT_TRUE(s.record.of("terminate").empty()) << c.name;
    EXPECT_EQ(s.record.of("unzip").size(), c.unpacked ? 1u : 0u) << c.name;
    // is_empty lists the temporary folder itself, so leftover update folders from any step would
    // fail this check.
    EXPECT_TRUE(temporaryFolderIsEmpty(s)) << c.name;  // the update folder went with it
  }
}

// The archive's address is judged like the feed's: an offer to fetch it over a channel others
// can rewrite is no offer.
TEST_F(UpdaterTest, ArchiveOfferedOverPlainHttpIsNeverDownloaded) {
  // The archive really is served over plain http, so the only thing that can stop the download is
  // the check on its address.
  const std::string plain = "http://updates.example.com/files/VelkinTouch-8.zip";
  sim.http.setFile(plain, "zip bytes");
  sim.http.setBody(kFeed, R"({"build": 8, "url": ")" + plain + R"("})");
  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(sim.record.lines(),
            (std::vector<std::string>{"fetch " + std::string(kFeed) + " 60", "activate",
                                      "alert " + noInfo(Updater::kUnsafeAddressReason)}));
  EXPECT_FALSE(updater.busy());
}

// Quitting for an install that cannot happen would end the program after every check. The
// folder that holds the bundle is where the installer writes; /proc takes no new entries, not
// even from root. The build counts as a failed install: later automatic checks leave it alone.
TEST_F(UpdaterTest, InstallLocationThatCannotBeWrittenIsToldOnceAndTheProgramKeepsRunning) {
  // The second automatic check still fetches the feed but stops before downloading, because build
  // 8 was recorded as tried. That is why verify-bundle appears once. The alert names the folder
  // that holds the bundle and appears even though the checks are automatic.
  sim.application.setBundlePath("/proc/VelkinTouch.app");
  offer("8");
  for (int check = 0; check < 2; ++check) {
    updater.check(false);
    sim.time.runUntilIdle();
    EXPECT_FALSE(updater.busy()) << check;
  }
  EXPECT_EQ(count("fetch"), 2u);
  EXPECT_EQ(count("verify-bundle"), 1u);
  EXPECT_EQ(sim.record.of("alert"),
            std::vector<std::string>{std::string(Updater::kCannotInstallMessage) + " (/proc)"});
  EXPECT_TRUE(sim.record.of("run").empty());
  EXPECT_TRUE(sim.record.of("terminate").empty());
  EXPECT_TRUE(temporaryFolderIsEmpty(sim));
}

// An install that failed and put the old version back leaves the old build running: the next
// program must not download and fail the same build again a minute after every restart.
TEST_F(UpdaterTest, FailedInstallIsNotRetriedAutomaticallyUntilAskedOrANewerBuildComes) {
  // Each run is a new program over the same settings folder, still at build 7 after a failure.
  auto run = [&](bool manual) {
    sim.record.clear();
    Updater program(services(), kServer);
    program.check(manual);
    sim.time.runUntilIdle();
    return std::make_pair(count("download"), count("terminate"));
  };
  using Outcome = std::pair<std::size_t, std::size_t>;
  // Sequence: the first automatic run installs build 8, and later automatic runs skip it. A manual
  // run tries it again. Build 9 is newer and is tried once. After the bundle reports 9, the record
  // file is deleted. Going back to 7 makes build 9 eligible again, and it is recorded as
  // {"build":9}.
  offer("8");
  EXPECT_EQ(run(false), Outcome(1, 1));
  EXPECT_EQ(run(false), Outcome(0, 0));
  EXPECT_EQ(run(false), Outcome(0, 0));
  EXPECT_TRUE(sim.record.of("alert").empty());
  EXPECT_EQ(run(true), Outcome(1, 1));  // the user may try it again
  EXPECT_EQ(run(false), Outcome(0, 0));

  offer("9");
  EXPECT_EQ(run(false), Outcome(1, 1));
  EXPECT_EQ(run(false), Outcome(0, 0));

  // That one went in: nothing is held back any more, and the record is gone.
  sim.application.setInfo("CFBundleVersion", "9");
  EXPECT_EQ(run(false), Outcome(0, 0));
  const std::string tried = joinPath(sim.files().applicationSupportFolder(),
                                     std::string("VelkinTouch/") + Updater::kTriedFile);
  EXPECT_FALSE(sim.files().exists(tried));
  sim.application.setInfo("CFBundleVersion", "7");
  EXPECT_EQ(run(false), Outcome(1, 1));
  EXPECT_EQ(sim.files().read(tried), "{\"build\":9}\n");
}

// On a full disk the record cannot be written either; an automatic install is then not started,
// since its failure would go unnoticed. One the user asked for still goes ahead.
TEST_F(UpdaterTest, AutomaticInstallWaitsWhenItsAttemptCannotBeRecorded) {
  // A folder placed at the record file's path makes writing the record fail. The automatic check
  // gets as far as bundle verification, then removes its update folder and goes idle. The manual
  // check below installs regardless.
  const std::string tried = joinPath(sim.files().applicationSupportFolder(),
                                     std::string("VelkinTouch/") + Updater::kTriedFile);
  ASSERT_TRUE(sim.files().createFolder(joinPath(tried, "in the way")));
  offer("8");
  updater.check(false);
  sim.time.runUntilIdle();
  EXPECT_EQ(count("verify-bundle"), 1u);
  EXPECT_TRUE(sim.record.of("terminate").empty());
  EXPECT_FALSE(updater.busy());
  EXPECT_TRUE(temporaryFolderIsEmpty(sim));

  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(count("terminate"), 1u);
}

TEST_F(UpdaterTest, ChecksWhileBusyAreIgnoredEvenManualOnes) {
  // Each HTTP request takes 10 simulated seconds. The feed arrives at 10 s, and the download runs
  // from 10 s to 20 s. The two checks made at 15 s are dropped: they record no fetch and no alert,
  // and the first check still ends in terminate.
  sim.http.setLatency(10);
  offer("8");
  updater.check(false);
  sim.time.advance(15);  // the feed arrived at 10 s; the download runs until 20 s
  ASSERT_EQ(count("download"), 1u);
  updater.check(true);
  updater.check(false);
  sim.time.advance(10);
  EXPECT_EQ(count("fetch"), 1u);
  EXPECT_TRUE(sim.record.of("alert").empty());
  EXPECT_EQ(count("terminate"), 1u);
}

// canInstall is asked once when the install is ready. After a refusal the updater waits 30
// simulated seconds and asks again, as the 29.9 s and 0.1 s steps show. Meanwhile it stays busy,
// so a manual check starts no fetch.
TEST_F(UpdaterTest, InstallWaitsWhileCanInstallSaysNo) {
  bool allowed = false;
  int asked = 0;
  updater.setCanInstall([&] {
    ++asked;
    return allowed;
  });
  offer("8");
  updater.check(false);
  sim.time.runUntilIdle();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(sim.record.of("terminate").empty());

  sim.time.advance(29.9);
  updater.check(true);  // still busy
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(count("fetch"), 1u);
  allowed = true;
  sim.time.advance(0.1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(count("run"), 1u);
  EXPECT_EQ(count("terminate"), 1u);
}

TEST_F(UpdaterTest, InstallerThatCannotStartLeavesTheProgramRunningAndIdle) {
  // A failed launch of /bin/sh gives no alert and no terminate. The updater goes idle, and the
  // next automatic check fetches the feed again.
  sim.processes.failLaunchOf("/bin/sh");
  offer("8");
  updater.check(true);
  sim.time.runUntilIdle();
  EXPECT_EQ(count("verify-bundle"), 1u);
  EXPECT_TRUE(sim.record.of("terminate").empty());
  EXPECT_TRUE(sim.record.of("alert").empty());
  EXPECT_FALSE(updater.busy());

  updater.check(false);
  sim.time.runUntilIdle();
  EXPECT_EQ(count("fetch"), 2u);
}

// The first automatic check comes exactly 60 s after start, then one every 21600 s (six hours).
// The boundaries at 59.9 s and 21599.9 s show that neither comes early.
TEST_F(UpdaterTest, StartChecksAfterOneMinuteThenEverySixHours) {
  const double start = sim.time.now();
  updater.start();
  sim.time.advanceTo(start + 59.9);
  EXPECT_EQ(count("fetch"), 0u);
  sim.time.advanceTo(start + 60);
  EXPECT_EQ(count("fetch"), 1u);
  sim.time.advanceTo(start + 21599.9);
  EXPECT_EQ(count("fetch"), 1u);
  sim.time.advanceTo(start + 21600);
  EXPECT_EQ(count("fetch"), 2u);
  sim.time.advanceTo(start + 43200);
  EXPECT_EQ(count("fetch"), 3u);
  EXPECT_TRUE(sim.record.of("alert").empty());  // automatic checks never report
}

}  // namespace
}  // namespace vt
