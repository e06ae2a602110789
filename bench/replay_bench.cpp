// The replay tool on a long session: the tool itself is run, as a user runs it, on a recording of
// `range(0)` minutes at 100 frames a second, made here: letters drawn one after another, with a
// scroll and a window dragged now and then. Side by side, `range(1)`: 0 reads the recording as
// it plays (the tool's way), 1 reads it whole with the general JSON reader first (--whole-json,
// the way of earlier versions).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/sim/sim_platform.h"
#include "recognition/templates.h"
#include "touch/recording.h"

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

// Runs the tool on `recording`, its output thrown away; false when it did not finish well.
// `maxResident`: the tool's peak resident memory in kB, read by GNU time (the benchmark's own
// memory would count in a peak read here: a spawned child starts from it).
bool runTool(const std::string& recording, bool wholeJson, const std::string& memoryFile,
             long& maxResident) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words{"/usr/bin/time", "-f", "%M", "-o", memoryFile, VELKIN_REPLAY_TOOL};
  if (wholeJson) words.emplace_back("--whole-json");
  words.push_back(recording);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  std::ifstream memory(memoryFile);
  memory >> maxResident;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole run of the tool: start, reading the recording, replaying it, printing. The counter
// "frames/s" is trackpad frames replayed per second of wall-clock time.
void BM_ReplayTool(benchmark::State& state) {
  SimPlatform sim;  // only for its temporary folder
  Session session(60.0 * static_cast<double>(state.range(0)));
  const std::vector<RecordedEvent> events = session.make();
  const std::string recording = joinPath(sim.root(), "session.jsonl");
  sim.files().write(recording, writeRecording(events));
  double seconds = 0;
  long maxResident = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!runTool(recording, state.range(1) == 1, joinPath(sim.root(), "memory"), maxResident))
      state.SkipWithError("the replay tool failed");
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    seconds += spent.count();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(session.frames());
  state.counters["frames/s"] = static_cast<double>(session.frames()) * runs / seconds;
  state.counters["peak_kB"] = static_cast<double>(maxResident);
}
BENCHMARK(BM_ReplayTool)
    ->ArgNames({"minutes", "whole_json"})
    ->ArgsProduct({{1, 10}, {0, 1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
