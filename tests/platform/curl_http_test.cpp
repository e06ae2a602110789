#include <gtest/gtest.h>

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

  std::optional<std::string> fetch(const std::string& url) {
    bool done = false;
    std::optional<std::string> body;
    http.fetch(url, 60, [&](std::optional<std::string> received) {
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

}  // namespace
}  // namespace vt
