#include "platform/platform.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"

namespace vt {
namespace {

// A program installed without one of its services would otherwise only find out when a shared
// object first reaches for it, or quietly behave like another desktop.
TEST(PlatformDeathTest, InstallingWithoutAServiceNamesWhatIsMissingAndStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SimPlatform sim;
  Platform platform = sim.platform();  // the simulation leaves launching and keys to its user
  platform.pointer = nullptr;
  EXPECT_DEATH(Platform::install(platform), "installed without pointer, launching, keys\n");
}

}  // namespace
}  // namespace vt
