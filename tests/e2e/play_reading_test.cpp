// How the program meets the files of `--play` and `--record`, seen from outside: the memory a
// played recording takes, input without an end, and a link planted where a recording is to go.
// The program reads the played recording through before it opens a display, so the first need
// none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

extern char** environ;

namespace {

struct Ended {
  int status = -1;
  long peakKiB = 0;  // the program's largest resident size
  std::string errors;
};

// Runs the program with `arguments`; its exit status, peak memory and standard error.
Ended run(const std::string& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VELKIN_PROGRAM);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string errors = folder + "/errors.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  Ended ended;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return ended;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return ended;
  ended.status = WEXITSTATUS(status);
  ended.peakKiB = usage.ru_maxrss;
  std::ifstream in(errors);
  std::ostringstream text;
  text << in.rdbuf();
  ended.errors = text.str();
  return ended;
}

class PlayReading : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "velkin-play-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // A recording of `lines` key presses, 10 ms apart, and a last line that is no JSON: the
  // program reads all of it and then ends with that line's number.
  std::string recording(const std::string& name, long lines) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return path;
    for (long i = 0; i < lines; ++i)
      std::fprintf(file, "{\"t\":%ld.%02ld,\"key\":38}\n", i / 100, i % 100);
    std::fputs("the end\n", file);
    std::fclose(file);
    return path;
  }

  std::string folder;
};

// A 160 MB recording once took 593 MB: read whole, then held as events. Read as it plays, a long
// recording costs what a short one does (the lines take no memory of their own once read).
TEST_F(PlayReading, ALongRecordingTakesNoMoreMemoryThanAShortOne) {
  constexpr long kLongLines = 200000;  // some 4.5 MB
  const Ended brief = run(folder, {"--play", recording("brief.jsonl", 10)});
  const Ended lengthy = run(folder, {"--play", recording("long.jsonl", kLongLines)});
  EXPECT_EQ(brief.status, 2);
  EXPECT_EQ(brief.errors, "velkintouch: line 11: not valid JSON\n");
  EXPECT_EQ(lengthy.status, 2);
  EXPECT_EQ(lengthy.errors,
            "velkintouch: line " + std::to_string(kLongLines + 1) + ": not valid JSON\n");
  // Read whole, the text alone is 4.5 MB more, and the events held take three times that.
  EXPECT_LT(lengthy.peakKiB - brief.peakKiB, 4 * 1024)
      << "short: " << brief.peakKiB << " KiB, long: " << lengthy.peakKiB << " KiB";
}

// Input without an end: a line that never ends, or a capture that never does.
TEST_F(PlayReading, EndlessInputEndsWithAClearError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"--play", "/dev/zero"}, "velkintouch: line 1: longer than 1048576 bytes\n"},
      {{"--play", "/dev/zero", "--evemu"}, "velkintouch: /dev/zero is larger than 64 MiB\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const Ended ended = run(folder, c.arguments);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.errors, c.error);
  }
}

// The folder a recording goes to may be shared: a link another user planted there makes the
// program refuse to start, and the file it leads to keeps what it held.
TEST(RecordPath, APlantedLinkIsRefusedAndWhatItLeadsToIsKept) {
  vt::e2e::ProgramRun run;
  ASSERT_FALSE(run.folder().empty());
  const std::string notes = run.folder() + "/notes.txt";
  const std::string path = run.folder() + "/recorded.jsonl";
  std::ofstream(notes) << "the victim's notes\n";
  ASSERT_EQ(::symlink(notes.c_str(), path.c_str()), 0);
  ASSERT_TRUE(run.play("{\"t\":0,\"pointer\":[10,10]}\n", {"--record", path}));
  EXPECT_EQ(run.waitForExit(30), std::optional<int>(1)) << run.output();
  EXPECT_NE(run.output().find("velkintouch: cannot write the recording " + path +
                              ": it is a symbolic link\n"),
            std::string::npos)
      << run.output();
  std::ifstream in(notes);
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "the victim's notes\n");
}

}  // namespace
