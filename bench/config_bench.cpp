// Saving the settings: every change of a setting notifies the observers and rewrites both
// configuration files, each atomically (a temporary file, flushed to the disk, then renamed).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "actions/config.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

// The 23 default bindings followed by made-up ones up to `count`: web addresses, key
// combinations and applications, on letters trained by the user.
std::vector<CharAction> bindings(std::size_t count) {
  std::vector<CharAction> list = Config::defaults();
  for (std::size_t i = list.size(); i < count; ++i) {
    const std::string letter = formatted("내꺼%zu", i);
    switch (i % 3) {
      case 0:
        list.emplace_back(letter, ActionKind::openWebsite, formatted("https://example.com/%zu", i));
        break;
      case 1:
        list.emplace_back(letter, ActionKind::shortcut, "cmd+shift+k");
        break;
      default:
        list.emplace_back(letter, ActionKind::openApp, "Numbers Creator Studio");
        break;
    }
  }
  return list;
}

// One setting written (the threshold slider moved one step) with `range(0)` bindings stored.
// The counter "bytes" is the size of one configuration file. Wall-clock time includes the two
// flushes to the disk; CPU time is the program's own work.
void BM_ConfigSettingWrite(benchmark::State& state) {
  SimPlatform sim;
  Config config(sim.files());
  int notified = 0;
  config.addObserver([&notified](std::string_view) { ++notified; });
  config.setActions(bindings(static_cast<std::size_t>(state.range(0))));
  double threshold = 0.75;
  for (auto _ : state) {
    threshold = threshold == 0.75 ? 0.76 : 0.75;
    config.setThreshold(threshold);
  }
  const auto saved = sim.files().read(joinPath(config.folder(), "config.json"));
  if (!saved || notified == 0) state.SkipWithError("nothing saved");
  state.counters["bytes"] = saved ? static_cast<double>(saved->size()) : 0;
}
BENCHMARK(BM_ConfigSettingWrite)
    ->ArgName("bindings")
    ->Arg(23)
    ->Arg(200)
    ->Arg(1000)
    ->UseRealTime()  // most of a write is waiting for the disk
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
