#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux/curl_http.h"
#include "platform/posix/posix_files.h"
#include "support/loopback_server.h"
#include "support/waking_main_queue.h"

namespace vt {
namespace {

class CurlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override { root = makeTemporaryFolder("velkin-http-"); }
  void TearDown() override { files.remove(root); }

  std::optional<std::string> fetch(const std::string& url, double timeout = 60) {
    bool done = false;
    std::optional<std::string> body;
    http.fetch(url, timeout, [&](std::optional<std::string> received) {
      body = std::move(received);
      done = true;
    });
    EXPECT_TRUE(main.runUntil([&] { return done; }));
    return body;
  }
  bool download(const std::string& url, const std::string& path) {
    std::optional<bool> written;
    http.download(url, path, [&](bool ok) { written = ok; });
    EXPECT_TRUE(main.runUntil([&] { return written.has_value(); }));
    return written.value_or(false);
  }

  SimTime time;
  WakingMainQueue main{time};
  LoopbackServer server;
  std::string root;
  PosixFiles files{"", ""};
  CurlHttp http{main};
};

TEST_F(CurlHttpTest, FetchGivesAnyBodyAndAsksPastCaches) {
  server.serve("/feed.json", R"({"build": 8})");
  EXPECT_EQ(fetch(server.address() + "/feed.json"), R"({"build": 8})");
  EXPECT_EQ(fetch(server.address() + "/missing"), "not found");  // the status is not judged
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].headers["cache-control"], "no-cache");
  EXPECT_EQ(requests[0].headers["pragma"], "no-cache");
}

TEST_F(CurlHttpTest, NoResponseAndOtherSchemesGiveNothing) {
  EXPECT_FALSE(fetch("http://127.0.0.1:1/feed.json"));
  files.write(joinPath(root, "secret"), "local file");
  EXPECT_FALSE(fetch("file://" + joinPath(root, "secret")));
}

TEST_F(CurlHttpTest, DownloadWritesTheBodyToThePath) {
  std::string content(300000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  server.serve("/u.zip", content);
  const std::string path = joinPath(root, "u.zip");
  EXPECT_TRUE(download(server.address() + "/u.zip", path));
  EXPECT_EQ(files.read(path), content);

  EXPECT_FALSE(download("http://127.0.0.1:1/u.zip", joinPath(root, "refused.zip")));
  EXPECT_FALSE(files.exists(joinPath(root, "refused.zip")));
  EXPECT_FALSE(download(server.address() + "/u.zip", joinPath(root, "no/folder/u.zip")));
}

// The file is new and the user's alone; a name that is already there is never written through.
TEST_F(CurlHttpTest, DownloadMakesANewPrivateFileOnly) {
  server.serve("/u.zip", "zip bytes");
  const std::string path = joinPath(root, "u.zip");
  ASSERT_TRUE(download(server.address() + "/u.zip", path));
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));

  const std::string target = joinPath(root, "target");
  ASSERT_TRUE(files.write(target, "keep"));
  const std::string link = joinPath(root, "link.zip");
  std::filesystem::create_symlink(target, link);
  for (const auto& existing : {path, link})
    EXPECT_FALSE(download(server.address() + "/u.zip", existing)) << existing;
  EXPECT_EQ(files.read(target), "keep");
  EXPECT_EQ(files.read(path), "zip bytes");
}

// Every hop is judged like the first address: https, or plain http to this machine only.
TEST_F(CurlHttpTest, RedirectsAreFollowedOnlyToSecureAddresses) {
  LoopbackServer elsewhere(32, "127.0.0.2");  // plain http, but not an address of this machine
  elsewhere.serve("/feed.json", "from elsewhere");
  server.serve("/feed.json", "here");
  server.redirect("/moved", server.address() + "/feed.json");
  server.redirect("/away", elsewhere.address() + "/feed.json");
  server.redirect("/file", "file:///etc/passwd");
  server.redirect("/loop", server.address() + "/loop");

  EXPECT_EQ(fetch(server.address() + "/moved"), "here");
  EXPECT_FALSE(fetch(server.address() + "/away"));
  EXPECT_FALSE(fetch(server.address() + "/file"));
  EXPECT_FALSE(fetch(server.address() + "/loop"));
  EXPECT_FALSE(download(server.address() + "/away", joinPath(root, "away.zip")));
  EXPECT_FALSE(fetch(elsewhere.address() + "/feed.json"));
  EXPECT_TRUE(elsewhere.requests().empty());

  server.serve("/u.zip", "zip bytes");
  server.redirect("/latest.zip", server.address() + "/u.zip", 301);
  const std::string path = joinPath(root, "u.zip");
  EXPECT_TRUE(download(server.address() + "/latest.zip", path));
  EXPECT_EQ(files.read(path), "zip bytes");  // nothing of the redirect's own body
}

// Both judges of an address: the logic's own (`isSecureAddress`), which refuses anything odd in
// the authority, and the one on the parts curl's parser reads, which decides what is connected to.
TEST(SecureAddressTest, UserInfoIsRefusedAndPlainHttpOnlyReachesThisMachine) {
  struct Case {
    const char* address;
    bool logic;
    bool parsed;
  };
  const Case cases[] = {
      // User-info in every form, to this machine and elsewhere.
      {"http://127.0.0.1:1@otherhost/x.zip", false, false},
      {"HTTP://127.0.0.1:1@otherhost/x.zip", false, false},
      {"http://user@127.0.0.1/x.zip", false, false},
      {"http://:secret@127.0.0.1/x.zip", false, false},
      {"http://@127.0.0.1/x.zip", false, false},
      {"http://localhost@otherhost/", false, false},
      {"http://[::1]@otherhost/", false, false},
      {"https://user:secret@updates.example.com/x.zip", false, false},
      // Spellings of '@' and of the host's end that parsers read differently.
      {"http://127.0.0.1%40otherhost/x.zip", false, false},
      {"http://127.0.0.1\\@otherhost/x.zip", false, false},
      {"http://127.0.0.1\\otherhost/x.zip", false, false},
      {"http://127.0.0.1.evil.example/", false, false},
      {"http://127.0.0.1:80.evil.example/", false, false},
      // Plain http elsewhere, and loopback spellings that are not this machine's own names.
      {"http://otherhost/x.zip", false, false},
      {"http://127.0.0.2/x.zip", false, false},
      {"http://[::ffff:127.0.0.1]/x.zip", false, false},
      {"http://[::1%25lo]/x.zip", false, false},
      {"http://localhost./x.zip", false, false},
      {"ftp://127.0.0.1/x.zip", false, false},
      {"file:///etc/passwd", false, false},
      {"https:updates.example.com/x.zip", false, false},
      // Allowed: https anywhere, plain http to this machine, schemes and names in any case.
      {"https://updates.example.com/x.zip", true, true},
      {"HTTPS://Updates.Example.com/x.zip", true, true},
      {"https://127.0.0.1.evil.example/", true, true},
      {"http://127.0.0.1:8080/update/VelkinTouch.json", true, true},
      {"HtTp://LocalHost/x.zip", true, true},
      {"http://[::1]:8080/x.zip", true, true},
      // The parser's spelling of 127.0.0.1 and ::1; the logic keeps to the usual names.
      {"http://127.1/x.zip", false, true},
      {"http://[0:0:0:0:0:0:0:1]/x.zip", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isSecureAddress(c.address), c.logic) << c.address;
    EXPECT_EQ(isSecureAddressAsParsed(c.address), c.parsed) << c.address;
  }
}

// "otherhost" leads to a server on 127.0.0.2 (through a fixed name, never a name server): it
// hears of nothing, whether the user-info address is the first asked or a redirect's target.
TEST_F(CurlHttpTest, UserInfoAddressesAreRefusedBeforeAnyConnection) {
  LoopbackServer elsewhere(32, "127.0.0.2");
  const std::string port = elsewhere.address().substr(elsewhere.address().rfind(':') + 1);
  http.setResolvedNames({"otherhost:" + port + ":127.0.0.2"});
  elsewhere.serve("/x.zip", "from elsewhere");
  const std::string tricky = "http://127.0.0.1:" + port + "@otherhost:" + port + "/x.zip";
  server.redirect("/feed.json", tricky);
  server.redirect("/u.zip", tricky);

  EXPECT_FALSE(fetch(server.address() + "/feed.json"));
  EXPECT_FALSE(download(server.address() + "/u.zip", joinPath(root, "u.zip")));
  EXPECT_FALSE(fetch(tricky));
  EXPECT_FALSE(download(tricky, joinPath(root, "x.zip")));
  EXPECT_TRUE(elsewhere.requests().empty());
  EXPECT_EQ(server.requestedPaths(), (std::vector<std::string>{"/feed.json", "/u.zip"}));
}

// Sizes are judged while the body arrives, so a server that never stops sending is cut off
// instead of filling memory or the disk.
TEST_F(CurlHttpTest, BodiesOverTheLimitAreRefusedWhileArriving) {
  http.setLimits({1000, 5000, 60});
  server.serve("/small.json", std::string(1000, 'f'));
  server.serve("/big.json", std::string(1001, 'f'));
  server.serveEndlessly("/endless");
  server.serve("/small.zip", std::string(5000, 'z'));
  server.serve("/big.zip", std::string(5001, 'z'));

  EXPECT_EQ(fetch(server.address() + "/small.json"), std::string(1000, 'f'));
  EXPECT_FALSE(fetch(server.address() + "/big.json"));
  EXPECT_FALSE(fetch(server.address() + "/endless"));
  EXPECT_TRUE(download(server.address() + "/small.zip", joinPath(root, "small.zip")));
  for (const char* name : {"big.zip", "endless"}) {
    const std::string path = joinPath(root, name);
    EXPECT_FALSE(download(server.address() + "/" + std::string(name), path)) << name;
    EXPECT_FALSE(files.exists(path)) << name;
  }
}

TEST_F(CurlHttpTest, AServerTricklingBytesIsGivenUpAtTheDeadline) {
  http.setLimits({CurlHttp::kMaxFetchBytes, CurlHttp::kMaxDownloadBytes, 1});
  server.serveSlowly("/u.zip", std::string(1000, 'z'), 0.1);
  server.serveSlowly("/feed.json", std::string(1000, 'f'), 0.1);
  // Each body takes 100 s to arrive; the helpers wait 20 s at most.
  EXPECT_FALSE(download(server.address() + "/u.zip", joinPath(root, "u.zip")));
  EXPECT_FALSE(fetch(server.address() + "/feed.json", 1));
}

}  // namespace
}  // namespace vt
