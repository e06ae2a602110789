// The replay tool on a long session: the tool itself is run, as a user runs it, on a recording of
// `range(0)` minutes at 100 frames a second, made here: letters drawn one after another, with a
// scroll and a window dragged now and then.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sim/sim_platform.h"
#include "recognition/templates.h"
#include "touch/recording.h"
#include "touch/text_lines.h"

extern char** environ;

namespace vt {
namespace {

constexpr double kStep = 0.01;  // 100 frames a second

// Builds the session frame by frame; positions in millimetres on the default pad.
class Session {
 public:
  explicit Session(double seconds) : end_(seconds) {}

  std::vector<RecordedEvent> make() {
    std::mt19937 rng(11);
    const auto& letters = Templates::builtIn();
    int n = 0;
    while (t_ < end_) {
      if (++n % 10 == 0) {
        windowDrag();
      } else if (n % 10 == 5) {
        scroll();
      } else {
        auto letter = std::next(letters.begin(), static_cast<long>(rng() % letters.size()));
        draw(letter->second.front(), 60 + static_cast<int>(rng() % 60));
      }
      t_ += 0.3;  // the hand rests between gestures: no frames
    }
    return std::move(events_);
  }

  std::size_t frames() const { return frames_; }

 private:
  struct Finger {
    std::int32_t id;
    double x, y;
  };

  void frame(const std::vector<Finger>& fingers, std::int32_t state) {
    TouchFrame touches;
    for (const Finger& f : fingers) {
      touches.push_back(
          {f.id, state, f.x / kDefaultPadSize.width, f.y / kDefaultPadSize.height, 5});
    }
    events_.emplace_back(PadFrame{t_, std::move(touches), kDefaultPadSize});
    t_ += kStep;
    ++frames_;
  }

  // The last frame lifts every finger and an empty frame follows.
  void lift(const std::vector<Finger>& fingers) {
    frame(fingers, 5);
    frame({}, 4);
  }

  // Two fingers side by side, `spread` mm apart, the left one at `at(i)` in frame i of `steps`;
  // then they lift.
  template <class At>
  void pair(double spread, int steps, At at) {
    std::vector<Finger> fingers;
    for (int i = 0; i <= steps; ++i) {
      const Point p = at(i);
      fingers = {{nextId_, p.x, p.y}, {nextId_ + 1, p.x + spread, p.y}};
      frame(fingers, i == 0 ? 3 : 4);
    }
    lift(fingers);
    nextId_ += 2;
  }

  // Two fingers 35 mm apart drawing `shape` 30 mm tall in `steps` frames.
  void draw(const Stroke& shape, int steps) {
    pair(35, steps, [&](int i) {
      const double at = static_cast<double>(i) / steps * static_cast<double>(shape.size() - 1);
      const auto k = std::min(static_cast<std::size_t>(at), shape.size() - 2);
      const double share = at - static_cast<double>(k);
      return Point{30 + 30 * (shape[k].x + (shape[k + 1].x - shape[k].x) * share),
                   25 + 30 * (shape[k].y + (shape[k + 1].y - shape[k].y) * share)};
    });
  }

  // Two fingers 15 mm apart moving up together.
  void scroll() {
    pair(15, 80, [](int i) { return Point{50, 20 + 0.5 * i}; });
  }

  // The hold-and-slide grabs the window, the pointer drags it for a second, a tap lets go.
  void windowDrag() {
    std::vector<Finger> pair;
    for (int i = 0; i <= 12; ++i) {
      pair = {{nextId_, 50, 40}, {nextId_ + 1, 75, 40.0 - i}};
      frame(pair, i == 0 ? 3 : 4);
    }
    lift(pair);
    for (int i = 1; i <= 60; ++i) {
      events_.emplace_back(PointerMove{t_ + i * kStep, {600 + 2.0 * i, 450.0 - i}});
    }
    t_ += 0.7;
    frame({{nextId_ + 2, 60, 30}}, 3);
    lift({{nextId_ + 2, 60, 30}});
    t_ += 0.5;
    nextId_ += 3;
  }

  double end_;
  double t_ = 0;
  std::int32_t nextId_ = 1;
  std::size_t frames_ = 0;
  std::vector<RecordedEvent> events_;
};

// One run of the tool: its wall-clock time, its CPU time (user + system, as the kernel counts
// them for the process) and, when GNU time was asked, its peak resident memory in kB.
struct ToolRun {
  double wallMs = 0;
  double cpuMs = 0;
  long peakKb = 0;
};

double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs the tool on `recording`, its output thrown away; nothing when it did not finish well.
// With `memoryFile`, the tool runs under GNU time, which writes the peak memory there: the
// benchmark's own memory would count in a peak read here (a spawned child starts from it). GNU
// time's own start then counts in the times, so the timed runs go without it.
std::optional<ToolRun> runTool(const std::string& recording, bool wholeJson,
                               const std::optional<std::string>& memoryFile = std::nullopt) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words;
  if (memoryFile) words = {"/usr/bin/time", "-f", "%M", "-o", *memoryFile};
  words.emplace_back(VELKIN_REPLAY_TOOL);
  if (wholeJson) words.emplace_back("--whole-json");
  words.push_back(recording);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  ToolRun run;
  run.wallMs = wall.count();
  run.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
  if (memoryFile) {
    std::ifstream memory(*memoryFile);
    memory >> run.peakKb;
  }
  return run;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What the tool does whatever the recording, what it does with a recording of `range(0)` minutes
// read as it plays, and the same read whole by the general JSON reader first (--whole-json, the
// way of earlier versions): measured side by side, each iteration one run of each in an order
// that turns from one iteration to the next, so a change in the machine's load falls on all three
// alike. The counters are medians over the iterations, in milliseconds:
//   start_ms          the tool on an empty recording: the process starting and the program set up
//   stream_ms         the recording read as it plays
//   whole_ms          the recording read whole first
//   ratio             whole_ms / stream_ms: the whole tool's speed-up
//   growing_ratio     (whole_ms - start_ms) / (stream_ms - start_ms): the speed-up of the part
//                     that grows with the recording
// each for wall-clock time and, `_cpu`, for CPU time (user + system), which the machine's load
// moves far less; `*_kB` the peak resident memory (of a run before the timed ones), `frames` the
// trackpad frames replayed.
void BM_ReplayTool(benchmark::State& state) {
  SimPlatform sim;  // only for its temporary folder
  Session session(60.0 * static_cast<double>(state.range(0)));
  const std::vector<RecordedEvent> events = session.make();
  const std::string recording = joinPath(sim.root(), "session.jsonl");
  const std::string empty = joinPath(sim.root(), "empty.jsonl");
  const std::string memoryFile = joinPath(sim.root(), "memory");
  sim.files().write(recording, writeRecording(events));
  sim.files().write(empty, "");

  enum Kind { start, stream, whole, kinds };
  const auto recordingOf = [&](int kind) { return kind == start ? empty : recording; };
  std::array<long, kinds> peak{};
  for (int kind = 0; kind < kinds; ++kind) {
    auto run = runTool(recordingOf(kind), kind == whole, memoryFile);
    if (!run) {
      state.SkipWithError("the replay tool failed");
      return;
    }
    peak[kind] = run->peakKb;
  }

  std::array<std::vector<double>, kinds> wall, cpu;
  int turn = 0;
  for (auto _ : state) {
    double spent = 0;
    for (int k = 0; k < kinds; ++k) {
      const int kind = (k + turn) % kinds;
      auto run = runTool(recordingOf(kind), kind == whole);
      if (!run) {
        state.SkipWithError("the replay tool failed");
        return;
      }
      wall[kind].push_back(run->wallMs);
      cpu[kind].push_back(run->cpuMs);
      spent += run->wallMs;
    }
    ++turn;
    state.SetIterationTime(spent / 1e3);
  }

  const char* names[kinds] = {"start", "stream", "whole"};
  for (auto [times, suffix] : {std::pair{&wall, "_ms"}, std::pair{&cpu, "_cpu_ms"}}) {
    std::array<double, kinds> m{};
    for (int kind = 0; kind < kinds; ++kind) {
      m[kind] = median((*times)[kind]);
      state.counters[std::string(names[kind]) + suffix] = m[kind];
    }
    const std::string which = suffix == std::string("_ms") ? "" : "_cpu";
    state.counters["ratio" + which] = m[whole] / m[stream];
    state.counters["growing_ratio" + which] = (m[whole] - m[start]) / (m[stream] - m[start]);
  }
  state.counters["stream_kB"] = static_cast<double>(peak[stream]);
  state.counters["whole_kB"] = static_cast<double>(peak[whole]);
  state.counters["frames"] = static_cast<double>(session.frames());
}
// The reader alone, in the benchmark's own process: the lines of the same session read one by one
// as the tool reads them as it plays (`range(1)` 0), or each by the general JSON reader (1). The
// counter "lines/s" is lines read per second of CPU time.
void BM_ReadRecordingLines(benchmark::State& state) {
  const std::string text =
      writeRecording(Session(60.0 * static_cast<double>(state.range(0))).make());
  const std::vector<std::string_view> lines = splitLines(text);
  const LineReading reading =
      state.range(1) == 0 ? LineReading::shapedFirst : LineReading::generalJson;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto event = readRecordingLine(lines[i], i + 1, reading);
      if (!event) state.SkipWithError("a line could not be read");
      benchmark::DoNotOptimize(event);
    }
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadRecordingLines)
    ->ArgNames({"minutes", "general_json"})
    ->ArgsProduct({{10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReplayTool)
    ->ArgName("minutes")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
