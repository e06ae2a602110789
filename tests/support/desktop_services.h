#pragma once

#include "actions/action_runner.h"
#include "actions/app_launcher.h"
#include "platform/sim/sim_platform.h"
#include "window/window_mover.h"

namespace vt {

// The service bundles of the window commands, the launcher and the runner, wired to one
// simulated desktop.
inline WindowMover::Services windowServices(SimPlatform& sim, SavedFrames& saved) {
  return {sim.accessibility, sim.screens, sim.workspace, sim.keyboard, sim.time, saved};
}

inline AppLauncher::Services launcherServices(SimPlatform& sim) {
  return {sim.files(),  sim.processes, sim.workspace, sim.windowList,
          sim.keyboard, sim.time,      sim.time,      sim.background};
}

inline ActionRunner::Services runnerServices(SimPlatform& sim, SavedFrames& saved,
                                             AppLauncher& launcher) {
  return {sim.keyboard,  sim.time,      sim.files(),
          sim.workspace, sim.functions, windowServices(sim, saved),
          launcher};
}

}  // namespace vt
