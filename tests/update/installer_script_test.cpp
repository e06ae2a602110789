/*
 * Runs the updater's installer script with /bin/sh on real folders in a temporary tree. The
 * arguments are the pid to wait for, the installed bundle, the update folder and the new bundle,
 * followed by the launch command's words. The tests check that the script swaps in the new bundle,
 * launches the program and removes the update folder. They also check that it falls back to the
 * old bundle when anything fails, waits for the given process to end, and refuses malformed pids
 * with exit status 2.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"
#include "update/updater.h"

namespace vt {
namespace {
namespace fs = std::filesystem;

// Above the largest process id Linux hands out (2^22), so no process ever has it.
constexpr const char* kGonePid = "4194305";

// The installer script run for real by /bin/sh on folders of a temporary tree.
class InstallerScriptTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, which is removed afterwards with everything in it.
  void SetUp() override { root = makeTemporaryFolder("velkin-installer-"); }
  void TearDown() override { files.remove(root); }

  // A bundle folder with a nested file that says which version it is.
  void makeBundle(const std::string& path, const std::string& version) {
    ASSERT_TRUE(files.createFolder(joinPath(path, "Contents")));
    ASSERT_TRUE(files.write(joinPath(path, "Contents/version"), version));
  }
  std::optional<std::string> versionOf(const std::string& bundle) {
    return files.read(joinPath(bundle, "Contents/version"));
  }
  // Runs the installer with the new bundle `update` inside the update folder `work`.
  ProcessResult install(const std::string& pid, const std::string& installed,
                        const std::string& work, const std::string& update,
                        std::vector<std::string> launch) {
    // With sh -c, the word after the script becomes $0, so the pid is $1 and the paths follow in
    // order.
    std::vector<std::string> arguments{
        "-c", Updater::kInstallerScript, "velkintouch-installer", pid, installed, work, update};
    arguments.insert(arguments.end(), launch.begin(), launch.end());
    return processes.run(Updater::kShell, arguments);
  }
  std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    // Sorted so that the comparison does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string root;
  PosixFiles files{"", ""};
  PosixProcesses processes;
};

TEST_F(InstallerScriptTest, SwapsTheBundleLaunchesItAndRemovesTheUpdateFolder) {
  // The names hold spaces, quotes, command substitutions, backticks, a semicolon, leading dashes,
  // a newline and glob characters, and each must be handled as a plain path.
  const char* names[] = {"VelkinTouch.app",
                         "Velkin Touch.app",
                         "it's \"quoted\".app",
                         "$(touch PWNED).app",
                         "`touch PWNED`; touch PWNED",
                         "-rf",
                         "--help",
                         "a\nb * ?.app"};
  int n = 0;
  // Each name gets its own case folder, so a leftover from one case cannot satisfy the next.
  for (const std::string name : names) {
    const std::string folder = joinPath(root, "case" + std::to_string(n++));
    const std::string installed = joinPath(folder, name);
    const std::string work = joinPath(folder, "VelkinUpdate-" + name);
    const std::string update = joinPath(work, name);
    const std::string launched = joinPath(folder, "launched");
    makeBundle(installed, "old");
    makeBundle(update, "new");

    // kGonePid names no process, so there is nothing to wait for before the swap.
    auto result = install(kGonePid, installed, work, update, {"touch", launched});
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.output;
    EXPECT_EQ(versionOf(installed), "new") << name;
    EXPECT_TRUE(files.exists(launched)) << name;
    // Nothing else is left: no copy aside, no update folder, nothing the names might have run.
    EXPECT_EQ(entriesOf(folder), (std::vector<std::string>{name, "launched"})) << name;
  }
  // Any file of this name in the working folder or the root would mean that part of a name had run
  // as a command.
  EXPECT_FALSE(files.exists("PWNED"));
  EXPECT_FALSE(files.exists(joinPath(root, "PWNED")));
}

// Whatever fails, the program that was installed is there again and running, and the update
// folder is gone.
TEST_F(InstallerScriptTest, StartsTheOldProgramAgainWhenAnythingFails) {
  struct Case {
    const char* name;
    std::string update;  // relative to the case's folder
  };
  // The cases make the copy fail, or put the new bundle outside the update folder either directly
  // or through "..". In each case the old bundle must stay and still be launched.
  const Case cases[] = {
      {"the new bundle is missing, so copying fails", "VelkinUpdate-1/VelkinTouch.app"},
      {"the new bundle is outside the update folder", "elsewhere/VelkinTouch.app"},
      {"the new bundle climbs out of the update folder",
       "VelkinUpdate-1/../elsewhere/VelkinTouch.app"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string folder = joinPath(root, "case" + std::to_string(n++));
    const std::string installed = joinPath(folder, "VelkinTouch.app");
    const std::string work = joinPath(folder, "VelkinUpdate-1");
    const std::string launched = joinPath(folder, "launched");
    makeBundle(installed, "old");
    ASSERT_TRUE(files.createFolder(work));
    makeBundle(joinPath(folder, "elsewhere/VelkinTouch.app"), "foreign");
    // The launch runs through sh -c with "launch" as $0 and the launched path as $1, so the
    // argument must reach the command intact.
    auto result =
        install(kGonePid, installed, joinPath(folder, "VelkinUpdate-1"), joinPath(folder, c.update),
                {"/bin/sh", "-c", "touch \"$1\"", "launch", launched});
    // Exit status 0 even on fallback, once the old program is back in place and started.
    EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.output;
    EXPECT_EQ(versionOf(installed), "old") << c.name;
    EXPECT_TRUE(files.exists(launched)) << c.name;
    EXPECT_FALSE(files.exists(work)) << c.name;
    // The outside bundle's folder is left with its content, while the update folder is removed.
    EXPECT_EQ(entriesOf(folder),
              (std::vector<std::string>{"VelkinTouch.app", "elsewhere", "launched"}))
        << c.name;
    EXPECT_EQ(versionOf(joinPath(folder, "elsewhere/VelkinTouch.app")), "foreign") << c.name;
  }
}

TEST_F(InstallerScriptTest, WaitsUntilTheProgramHasEnded) {
  const std::string installed = joinPath(root, "VelkinTouch.app");
  const std::string work = joinPath(root, "VelkinUpdate-1");
  const std::string update = joinPath(work, "VelkinTouch.app");
  const std::string probe = joinPath(root, "probe");
  makeBundle(installed, "old");
  makeBundle(update, "new");
  // A real process that lives about 0.3 seconds stands in for the running program.
  auto program = processes.launch("sleep", {"0.3"});
  ASSERT_TRUE(program);
  const std::string pid = std::to_string(*program);

  // The launch command notes whether the program was still there when the swap was done.
  auto result = install(pid, installed, work, update,
                        {"/bin/sh", "-c",
                         "if kill -0 \"$1\" 2>/dev/null; then echo early; else echo after; fi > "
                         "\"$2\"",
                         "probe", pid, probe});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // The launch command runs after the swap, so "after" shows that the script waited for the
  // sleeping process to end before launching.
  EXPECT_EQ(files.read(probe), "after\n");
  EXPECT_EQ(versionOf(installed), "new");
}

TEST_F(InstallerScriptTest, DoesNothingForAProcessIdThatIsNotOne) {
  const std::string installed = joinPath(root, "VelkinTouch.app");
  const std::string work = joinPath(root, "VelkinUpdate-1");
  const std::string update = joinPath(work, "VelkinTouch.app");
  makeBundle(installed, "old");
  makeBundle(update, "new");
  // Empty, zero, negative, two words, a substitution, a plus sign and a leading zero are each
  // refused.
  for (const char* pid : {"", "0", "-1", "1 2", "$(echo 1)", "+5", "007"}) {
    auto result = install(pid, installed, work, update, {"touch", joinPath(root, "launched")});
    // Exit status 2, with the old bundle left in place and nothing launched.
    EXPECT_EQ(result.exitCode, 2) << pid;
    EXPECT_EQ(versionOf(installed), "old") << pid;
    EXPECT_FALSE(files.exists(joinPath(root, "launched"))) << pid;
  }
}

}  // namespace
}  // namespace vt
