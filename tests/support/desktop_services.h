#pragma once

#include "platform/sim/sim_platform.h"
#include "window/window_mover.h"

namespace vt {

// The service bundles of the window commands, wired to one simulated desktop.
inline WindowMover::Services windowServices(SimPlatform& sim, SavedFrames& saved) {
  return {sim.accessibility, sim.screens, sim.workspace, sim.keyboard, sim.time, saved};
}

}  // namespace vt
