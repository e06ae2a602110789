#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "platform/sim/sim_platform.h"
#include "recognition/recognizer.h"
#include "recognition/template_store.h"
#include "recognition/templates.h"

namespace vt {
namespace {

// A 200-frame "S" as the engine would hand it over: millimetres, a little wobble.
Stroke drawnStroke() {
  Stroke stroke = Recognizer::resample(Templates::builtIn().at("S").front(), 200);
  for (std::size_t i = 0; i < stroke.size(); ++i) {
    double k = static_cast<double>(i);
    stroke[i] = {20 + 30 * stroke[i].x + 0.3 * std::sin(k * 0.7),
                 10 + 30 * stroke[i].y + 0.3 * std::cos(k * 1.3)};
  }
  return stroke;
}

// 200 frames of aimless wandering that looks like no letter: few templates can be ruled out
// early, so most are searched in full.
Stroke scribble() {
  Stroke stroke;
  for (int i = 0; i < 200; ++i) {
    double k = i / 199.0 * 6.283185307179586;
    stroke.push_back({20 + 15 * std::sin(3 * k) + 6 * std::cos(7 * k), 10 + 12 * std::cos(2 * k)});
  }
  return stroke;
}

void BM_RecognizeAgainstBuiltIn(benchmark::State& state) {
  SimPlatform sim;
  TemplateStore store(sim.files());
  std::set<std::string> names;
  for (const auto& [name, templates] : Templates::builtIn()) names.insert(name);
  Recognizer::CandidateMap candidates = store.candidates(names);
  Stroke stroke = state.range(0) == 0 ? drawnStroke() : scribble();
  for (auto _ : state) benchmark::DoNotOptimize(Recognizer::recognize(stroke, candidates));
}
BENCHMARK(BM_RecognizeAgainstBuiltIn)
    ->ArgName("scribble")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// For comparison: the same recognition written plainly, every template searched with the
// public operations.
void BM_PlainSearchOfEveryTemplate(benchmark::State& state) {
  SimPlatform sim;
  TemplateStore store(sim.files());
  Stroke stroke = state.range(0) == 0 ? drawnStroke() : scribble();
  for (auto _ : state) {
    Stroke normalized = Recognizer::normalize(stroke);
    double best = std::numeric_limits<double>::max();
    for (const auto& [name, templates] : store.normalizedBuiltIn()) {
      for (const Stroke& templ : templates) {
        best = std::min(best, Recognizer::distanceAtBestAngle(normalized, templ));
      }
    }
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_PlainSearchOfEveryTemplate)
    ->ArgName("scribble")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_Normalize(benchmark::State& state) {
  Stroke stroke = drawnStroke();
  for (auto _ : state) benchmark::DoNotOptimize(Recognizer::normalize(stroke));
}
BENCHMARK(BM_Normalize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
