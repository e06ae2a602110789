/*
 * Builds zip files with writeZip and unpacks them with LinuxArchive through a handle from
 * openForReading, into an empty target folder under a fresh root. The tests check that folders,
 * contents, modes and symlinks come out. Escaping names, links leading out, and non-zip input must
 * fail and leave the target empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/linux/linux_archive.h"
#include "platform/posix/posix_files.h"
#include "support/zip_writer.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

class LinuxArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTemporaryFolder("velkin-archive-");
    target = joinPath(root, "unpacked");
    files.createFolder(target);
  }
  void TearDown() override { files.remove(root); }
  bool unzip(const std::vector<ZipEntry>& entries) {
    const std::string zip = joinPath(root, "a.zip");
    return writeZip(zip, entries) && unzipFile(zip);
  }
  bool unzipFile(const std::string& zip) {
    auto file = files.openForReading(zip);
    return file && LinuxArchive().unzip(*file, target);
  }
  bool targetIsEmpty() { return fs::is_empty(target); }

  std::string root;
  std::string target;
  PosixFiles files{"", ""};
};

TEST_F(LinuxArchiveTest, UnpacksFoldersFilesAndModes) {
  // Each entry is a name, contents, mode and link target; the non-empty link target makes
  // App/current a symlink to bin.
  ASSERT_TRUE(unzip({{"App/", "", 0755, ""},
                     {"App/bin/velkintouch", "program", 0755, ""},
                     {"App/share/readme", "text", 0644, ""},
                     {"App/current", "", 0777, "bin"}}));
  EXPECT_EQ(files.read(joinPath(target, "App/bin/velkintouch")), "program");
  EXPECT_EQ(files.read(joinPath(target, "App/share/readme")), "text");
  EXPECT_EQ(fs::status(joinPath(target, "App/bin/velkintouch")).permissions(), fs::perms(0755));
  EXPECT_EQ(fs::read_symlink(joinPath(target, "App/current")), "bin");
}

// Each name resolves outside the target through ".." or an absolute path. Even the harmless first
// entry must not be written, so the whole archive is checked before unpacking.
TEST_F(LinuxArchiveTest, RefusesEntriesLandingOutsideBeforeWritingAnything) {
  for (const char* name : {"../escaped", "/tmp/velkin-escaped", "App/../../escaped",
                           "App/a/../../../escaped", "./../escaped"}) {
    EXPECT_FALSE(unzip({{"App/first", "x", 0644, ""}, {name, "evil", 0644, ""}})) << name;
    EXPECT_TRUE(targetIsEmpty()) << name;
    EXPECT_FALSE(files.exists(joinPath(root, "escaped"))) << name;
  }
  EXPECT_FALSE(files.exists("/tmp/velkin-escaped"));
}

TEST_F(LinuxArchiveTest, RefusesWritingThroughALinkThatLeadsOut) {
  const std::string outside = joinPath(root, "outside");
  files.createFolder(outside);
  // The first entry makes App/lib a link to a folder outside the target; the second would write
  // through it, so the unpack fails.
  EXPECT_FALSE(unzip({{"App/lib", "", 0777, outside}, {"App/lib/escaped", "evil", 0644, ""}}));
  EXPECT_FALSE(files.exists(joinPath(outside, "escaped")));
}

TEST_F(LinuxArchiveTest, FailsOnFilesThatAreNoZip) {
  // An HTML error page in place of a zip must fail without touching the target.
  files.write(joinPath(root, "a.zip"), "<html>404</html>");
  EXPECT_FALSE(unzipFile(joinPath(root, "a.zip")));
  EXPECT_TRUE(targetIsEmpty());
}

}  // namespace
}  // namespace vt
