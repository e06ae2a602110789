// The overlay as the program draws it: the real overlay logic on Qt's panels, on a real X
// server (run through scripts/qt-bench.sh, which starts one when there is none). A frame is
// what the program does for one trackpad report while a stroke is drawn: the overlay's update,
// the window repainted and put on screen, and a round trip to the X server so the picture has
// really arrived there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "gesture/debug_log.h"
#include "overlay/overlay.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_panels.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/x11_desktop.h"
#include "platform/sim/sim_platform.h"
#include "support/stroke_shapes.h"

namespace vt {
namespace {

// Qt's panels, keeping hold of the stroke panel's window so a frame can repaint it at once.
struct BenchPanels : QtPanels {
  std::unique_ptr<StrokePanel> makeStrokePanel() override {
    auto panel = std::make_unique<QtStrokePanel>();
    stroke = panel.get();
    return panel;
  }
  QtStrokePanel* stroke = nullptr;
};

// Frames are measured in runs of this many, each run continuing a stroke that was drawn up to
// the benchmark's length frame by frame beforehand (not measured).
constexpr std::size_t kRun = 100;

template <std::vector<Point> (*Shape)(std::size_t)>
void BM_OverlayFrame(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  SimPlatform sim;  // clock, files and defaults for the log
  QtMainQueue queue;
  QtScreens screens;
  BenchPanels panels;
  DebugLog log{sim.time, sim.defaults, sim.files(), sim.background};
  Overlay overlay(queue, screens, panels, log);
  QCursor::setPos(QGuiApplication::primaryScreen()->availableGeometry().center());
  const std::vector<Point> stroke = Shape(points + kRun);

  std::vector<Point> path;
  auto frame = [&](std::size_t k) {
    path.push_back(stroke[k]);
    overlay.show(path, {});
    StrokePanelWindow& window = panels.stroke->window();
    window.repaint();
    x11::roundTrip();
  };
  std::size_t next = points;
  int redrawsBefore = 0;
  int redraws = 0;
  for (auto _ : state) {
    if (next == points + kRun || path.empty()) {
      state.PauseTiming();
      if (panels.stroke) redraws += panels.stroke->window().layerRedraws() - redrawsBefore;
      overlay.finish(std::nullopt);
      path.clear();
      for (std::size_t k = 0; k < points; ++k) frame(k);
      QCoreApplication::processEvents();
      redrawsBefore = panels.stroke->window().layerRedraws();
      next = points;
      state.ResumeTiming();
    }
    frame(next++);
  }
  redraws += panels.stroke->window().layerRedraws() - redrawsBefore;
  overlay.finish(std::nullopt);
  QCoreApplication::processEvents();
  state.counters["redraws/frame"] =
      static_cast<double>(redraws) / static_cast<double>(state.iterations());
}

void strokeLengths(benchmark::internal::Benchmark* b) {
  b->ArgName("points")->Arg(50)->Arg(500)->Arg(1200)->Arg(5000);
  b->Unit(benchmark::kMillisecond)->Iterations(200);
}

BENCHMARK(BM_OverlayFrame<shapes::circling>)
    ->Name("BM_OverlayFrame/circling")
    ->Apply(strokeLengths);
BENCHMARK(BM_OverlayFrame<shapes::spiral>)->Name("BM_OverlayFrame/spiral")->Apply(strokeLengths);

}  // namespace
}  // namespace vt

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
