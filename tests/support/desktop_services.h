#pragma once

#include "actions/app_launcher.h"
#include "platform/sim/sim_platform.h"
#include "window/window_mover.h"

namespace vt {

// The service bundles of the window commands and the launcher, wired to one simulated desktop.
inline WindowMover::Services windowServices(SimPlatform& sim, SavedFrames& saved) {
  return {sim.accessibility, sim.screens, sim.workspace, sim.keyboard, sim.time, saved};
}

inline AppLauncher::Services launcherServices(SimPlatform& sim) {
  return {sim.files(),  sim.processes, sim.workspace, sim.windowList,
          sim.keyboard, sim.time,      sim.time,      sim.background};
}

}  // namespace vt
