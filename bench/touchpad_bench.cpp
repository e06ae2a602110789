/*
 * Times two per-frame paths of touch input on Linux. The first decodes a protocol-B event stream
 * of two moving fingers into trackpad frames. The second turns one frame into a line of a
 * recording.
 */
#include <benchmark/benchmark.h>

#include "touch/evdev_decoder.h"
#include "touch/recording.h"

namespace vt {
namespace {

// Two fingers drawing for `frames` reports, as a protocol-B pad sends them.
std::vector<InputEvent> twoFingerStroke(int frames) {
  using namespace evdev;
  std::vector<InputEvent> events;
  double t = 0;
  auto add = [&](std::uint16_t type, std::uint16_t code, int value) {
    events.push_back({t, type, code, value});
  };
  // Both slots get a tracking id once, before any report, so each later report only moves contacts
  // that are already down.
  add(kEvAbs, kAbsMtSlot, 0);
  add(kEvAbs, kAbsMtTrackingId, 1);
  add(kEvAbs, kAbsMtSlot, 1);
  add(kEvAbs, kAbsMtTrackingId, 2);
  for (int i = 0; i < frames; ++i) {
    for (int slot = 0; slot < 2; ++slot) {
      add(kEvAbs, kAbsMtSlot, slot);
      // Slot 0 sits at x 1000 + i and slot 1 at 3000 + i, and y climbs every second frame: frame
      // 10 gives x 1010 and 3010, and y 1505 for both.
      add(kEvAbs, kAbsMtPositionX, 1000 + 2000 * slot + i);
      add(kEvAbs, kAbsMtPositionY, 1500 + i / 2);
      // The touch size cycles through 300 to 306, so it changes from one report to the next.
      add(kEvAbs, kAbsMtTouchMajor, 300 + i % 7);
    }
    add(kEvSyn, kSynReport, 0);
    t += 0.008;
  }
  return events;
}

DeviceDescription benchPad() {
  DeviceDescription pad;
  pad.axes[evdev::kAbsMtSlot] = {0, 4, 0};
  pad.axes[evdev::kAbsMtPositionX] = {0, 3602, 32};
  pad.axes[evdev::kAbsMtPositionY] = {0, 1987, 32};
  pad.axes[evdev::kAbsMtTouchMajor] = {0, 4095, 65};
  return pad;
}

// One trackpad frame: what a reader thread does per report before posting it.
void BM_DecodeTwoFingerFrames(benchmark::State& state) {
  const std::vector<InputEvent> events = twoFingerStroke(1000);
  for (auto _ : state) {
    // A new decoder in each iteration starts from empty slots, and building it counts in the
    // measured time.
    EvdevDecoder decoder(benchPad());
    std::size_t frames = 0;
    for (const InputEvent& event : events) frames += decoder.feed(event).size();
    benchmark::DoNotOptimize(frames);
  }
  // Each iteration counts as the 1000 reports of the stroke.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DecodeTwoFingerFrames);

// Recording a session writes one line per frame.
void BM_WriteRecordingLine(benchmark::State& state) {
  const RecordedEvent frame = PadFrame{
      12.016, {{1, 4, 0.3125, 0.6171875, 5.2}, {2, 4, 0.5625, 0.6171875, 5.4}}, {112.5, 62}};
  for (auto _ : state) benchmark::DoNotOptimize(writeRecordingLine(frame));
}
BENCHMARK(BM_WriteRecordingLine);

}  // namespace
}  // namespace vt
