// The per-frame and per-event paths of the on-screen feedback and the event blocker: the
// overlay redraws on every trackpad frame, and the blocker decides every listened event on the
// tap's thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "overlay/overlay.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

// One show per frame of a stroke `range(0)` points long, as the engine calls it.
void BM_OverlayShowPerFrame(benchmark::State& state) {
  SimPlatform sim;
  sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}});
  DebugLog log{sim.time, sim.defaults, sim.files(), sim.background};
  Overlay overlay{sim.time, sim.screens, sim.panels, log};
  std::vector<Point> path;
  for (int i = 0; i < state.range(0); ++i) {
    path.push_back({30 + 20 * std::cos(i * 0.05), 40 + 20 * std::sin(i * 0.05)});
  }
  for (auto _ : state) {
    overlay.show(path, {});
    sim.record.clear();
  }
}
BENCHMARK(BM_OverlayShowPerFrame)->Arg(10)->Arg(100)->Arg(400);

void BM_BlockerDecision(benchmark::State& state) {
  const TapEvent scroll{.type = TapEventType::scrollWheel, .scrollPhase = 2, .momentumPhase = 0};
  const BlockerFlags flags{.blocking = true};
  for (auto _ : state) benchmark::DoNotOptimize(blockerDecision(scroll, flags, 1000));
}
BENCHMARK(BM_BlockerDecision);

}  // namespace
}  // namespace vt
