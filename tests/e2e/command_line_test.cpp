// The program's command line as a person and a script meet it: the real program, run with no
// display at all (DISPLAY and WAYLAND_DISPLAY unset), answers --help and --version, and refuses a
// wrong word with the usage and status 2, before anything starts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Ran {
  int status = -1;  // the exit status, or -1 when it did not exit (a signal, say)
  std::string out, err;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private folder that stands in for the user's runtime, configuration and home folders.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "velkin-cli-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::filesystem::create_directory(folder / "run");
    std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  Ran run(std::vector<std::string> words) {
    words.insert(words.begin(), VELKIN_PROGRAM);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      const std::string name = entry.substr(0, entry.find('='));
      if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "HOME" &&
          name.rfind("XDG_", 0) != 0)
        variables.push_back(entry);
    }
    variables.push_back("HOME=" + folder.string());
    variables.push_back("XDG_RUNTIME_DIR=" + (folder / "run").string());
    variables.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string out = folder / "out", err = folder / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    Ran ran;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.out = readFile(out);
    ran.err = readFile(err);
    return ran;
  }

  // Whether the program left anything in the user's folders: a single-instance claim, settings.
  bool startedAnything() {
    return !std::filesystem::is_empty(folder / "run") || std::filesystem::exists(folder / "config");
  }

  std::filesystem::path folder;
};

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutADisplay) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--settings", "--help"}}) {
    const Ran ran = run(words);
    SCOPED_TRACE(words.back());
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.rfind("usage: velkintouch", 0), 0u) << ran.out;
    for (const char* option : {"--play", "--evemu", "--device", "--stay", "--record", "--settings",
                               "--version", "--help"})
      EXPECT_NE(ran.out.find(option), std::string::npos) << option;
    EXPECT_EQ(ran.err, "");
  }
  const Ran version = run({"--version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out.rfind("velkintouch ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
  EXPECT_EQ(version.err, "");
  EXPECT_FALSE(startedAnything());
}

// A wrong command line: its reason on one line, then the usage, all on standard error, status 2;
// nothing started.
TEST_F(CommandLine, AWrongWordEndsTheProgramWithTheUsageAndStatus2) {
  const struct {
    std::vector<std::string> words;
    const char* reason;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--help=1"}, "--help takes no value"},
      {{"recording.jsonl"}, "unexpected word recording.jsonl"},
      {{"--record"}, "--record needs a FILE"},
      {{"--record", "--settings"}, "--record needs a FILE"},
      {{"--play="}, "--play needs a FILE"},
      {{"--play", "a", "--play", "b"}, "--play is given twice"},
      {{"--play", "a", "--device", "d"}, "--device needs --evemu"},
      {{"--evemu"}, "--evemu needs --play"},
      {{"--stay"}, "--stay needs --play"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    const Ran ran = run(c.words);
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.rfind(std::string("velkintouch: ") + c.reason + "\nusage: velkintouch", 0),
              0u)
        << ran.err;
  }
  EXPECT_FALSE(startedAnything());
}

// A recording that cannot be read ends the program with status 2 and the replay tool's words,
// also written with "=".
TEST_F(CommandLine, AMissingRecordingEndsTheProgramWithStatus2) {
  const std::string missing = (folder / "missing.jsonl").string();
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--play", missing}, {"--play=" + missing, "--stay"}}) {
    const Ran ran = run(words);
    EXPECT_EQ(ran.status, 2) << ran.err;
    EXPECT_EQ(ran.err, "velkintouch: cannot read " + missing + "\n");
  }
  EXPECT_FALSE(startedAnything());
}

}  // namespace
