#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "gesture/gesture_engine.h"
#include "support/engine_desk.h"

namespace vt {
namespace {

// The engine with every collaborator on the simulated desktop, logging off.
struct Desk : EngineDesk {
  GestureEngine engine{engineServices()};

  // Frame `i` of two fingers 35 mm apart circling together (10 mm radius): never a pinch, so
  // the drawing goes on for as long as frames come.
  static TouchFrame frame(std::int64_t i) {
    const double angle = 0.05 * static_cast<double>(i);
    const double dx = 10 * std::cos(angle) - 10;
    const double dy = 10 * std::sin(angle);
    const std::int32_t state = i == 0 ? 3 : 4;
    return {{1, state, (40 + dx) / kDefaultPadSize.width, (30 + dy) / kDefaultPadSize.height, 5},
            {2, state, (75 + dx) / kDefaultPadSize.width, (30 + dy) / kDefaultPadSize.height, 5}};
  }

  // Ends the stroke being drawn and draws a new one of `points` points; returns the next
  // frame's number. A third finger ends the old stroke, so no recognition or action runs.
  std::int64_t drawTo(std::size_t points) {
    TouchFrame three = frame(0);
    three.push_back({3, 3, 0.9, 0.5, 5});
    engine.handle(three, kDefaultPadSize);
    engine.handle({}, kDefaultPadSize);
    std::int64_t i = 0;
    // Every frame of the same two fingers adds one point to the stroke the overlay draws.
    while (i == 0 || overlay.lastPath().size() < points) {
      sim.time.advance(0.008);
      engine.handle(frame(i++), kDefaultPadSize);
    }
    return i;
  }
};

// One drawing frame: the stroke grows by a point and the overlay is redrawn with the whole
// stroke. Frames are timed ten at a time and reported one by one; the stroke is kept between
// `points` and a tenth more by drawing it anew outside the timing. The counter "points" is the
// stroke's mean length over the timed frames.
void BM_DrawingFrame(benchmark::State& state) {
  constexpr int kBatch = 10;
  const auto points = static_cast<std::size_t>(state.range(0));
  const std::size_t limit = points + std::max<std::size_t>(points / 10, kBatch);
  Desk desk;
  std::int64_t next = desk.drawTo(points);
  double lengths = 0;
  for (auto _ : state) {
    if (desk.overlay.lastPath().size() + kBatch > limit) next = desk.drawTo(points);
    lengths += static_cast<double>(desk.overlay.lastPath().size()) + (kBatch - 1) / 2.0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; ++k) desk.engine.handle(Desk::frame(next++), kDefaultPadSize);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count() / kBatch);
  }
  if (!desk.blocker.blocking()) state.SkipWithError("not drawing");
  state.counters["points"] = lengths / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawingFrame)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->UseManualTime()
    ->MinTime(0.05)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
