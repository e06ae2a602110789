#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "actions/config_folder.h"
#include "platform/files.h"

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

// The user trained `range(0)` strokes for every built-in name, each a little turned, stretched
// and shaky (millimetres, 100 points), and the store read them from its file at start.
void BM_RecognizeAgainstTrained(benchmark::State& state) {
  const int perName = static_cast<int>(state.range(0));
  SimPlatform sim;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> turn(-0.17, 0.17);
  std::uniform_real_distribution<double> stretch(0.85, 1.15);
  std::normal_distribution<double> shake(0, 0.3);
  nlohmann::json file = nlohmann::json::object();
  std::set<std::string> names;
  for (const auto& [name, templates] : Templates::builtIn()) {
    names.insert(name);
    nlohmann::json strokes = nlohmann::json::array();
    for (int k = 0; k < perName; ++k) {
      const Stroke shape =
          Recognizer::rotate(Recognizer::resample(templates.front(), 100), turn(rng));
      const double sx = 30 * stretch(rng);
      const double sy = 30 * stretch(rng);
      nlohmann::json points = nlohmann::json::array();
      for (const Point& p : shape) points.push_back({sx * p.x + shake(rng), sy * p.y + shake(rng)});
      strokes.push_back(std::move(points));
    }
    file[name] = std::move(strokes);
  }
  const std::string folder = configFolder(sim.files());
  sim.files().writeAtomically(joinPath(folder, TemplateStore::kFileName), file.dump());
  TemplateStore store(sim.files());
  if (store.count("S") != static_cast<std::size_t>(perName)) state.SkipWithError("not loaded");
  Recognizer::CandidateMap candidates = store.candidates(names);
  Stroke stroke = state.range(1) == 0 ? drawnStroke() : scribble();
  for (auto _ : state) benchmark::DoNotOptimize(Recognizer::recognize(stroke, candidates));
  state.counters["templates"] = static_cast<double>(perName * static_cast<int>(names.size()));
}
BENCHMARK(BM_RecognizeAgainstTrained)
    ->ArgNames({"perName", "scribble"})
    ->ArgsProduct({{1, 5, 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_Normalize(benchmark::State& state) {
  Stroke stroke = drawnStroke();
  for (auto _ : state) benchmark::DoNotOptimize(Recognizer::normalize(stroke));
}
BENCHMARK(BM_Normalize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vt
