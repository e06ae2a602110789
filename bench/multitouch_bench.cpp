// The macOS touch source converts every frame of contact records on the framework's thread.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/macos/multitouch.h"

namespace vt {
namespace {

void BM_ReadContacts(benchmark::State& state) {
  std::vector<unsigned char> records(5 * Multitouch::kRecordSize, 0);
  for (auto _ : state) benchmark::DoNotOptimize(Multitouch::readContacts(records.data(), 5));
}
BENCHMARK(BM_ReadContacts);

}  // namespace
}  // namespace vt
