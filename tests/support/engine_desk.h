#pragma once

#include "actions/action_runner.h"
#include "actions/app_launcher.h"
#include "actions/config.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/sim/sim_platform.h"
#include "recognition/template_store.h"
#include "support/desktop_services.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

// Everything a gesture engine works with, on one simulated desktop (the tests' engine fixture
// and the engine benchmark build their engine on it). The diagnostic log writes nothing until
// "projectPath" is set in `sim.defaults`.
struct EngineDesk {
  GestureEngine::Services engineServices() {
    return {
        .clock = sim.time,
        .mainQueue = sim.time,
        .screens = sim.screens,
        .config = config,
        .blocker = blocker,
        .overlay = overlay,
        .cursor = cursor,
        .mover = mover,
        .log = debugLog,
        .liveState = liveState,
        .settingsVisibility = settingsVisibility,
        .templates = templates,
        .runner = runner,
    };
  }

  SimPlatform sim;
  Config config;
  EventBlocker blocker{sim.time, sim.time, sim.eventTap};
  DebugLog debugLog{sim.time, sim.defaults, sim.files(), sim.background};
  Overlay overlay{sim.time, sim.screens, sim.panels, debugLog};
  WindowCursor cursor{sim.screens, sim.pointer, sim.panels, sim.functions};
  SavedFrames savedFrames;
  WindowMover mover{windowServices(sim, savedFrames)};
  LiveState liveState;
  SettingsVisibility settingsVisibility;
  TemplateStore templates{sim.files()};
  AppLauncher launcher{launcherServices(sim),
                       AppLauncher::Locations::standard("/Users/kim").under(sim.root())};
  ActionRunner runner{runnerServices(sim, savedFrames, launcher)};
};

}  // namespace vt
