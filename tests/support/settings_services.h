#pragma once

#include "platform/key_monitor.h"
#include "settings/settings_view.h"
#include "support/engine_desk.h"

namespace vt {

// A settings view's services on the desktop `engine` works on. The key monitors are the
// simulation's, or the toolkit's own where a test types real keys into a window.
inline SettingsView::Services settingsServices(EngineDesk& desk, GestureEngine& engine,
                                               KeyMonitors& keyMonitors) {
  return {.config = desk.config,
          .liveState = desk.liveState,
          .application = desk.sim.application,
          .loginItem = desk.sim.loginItem,
          .keyMonitors = keyMonitors,
          .choosers = desk.sim.choosers,
          .mainQueue = desk.sim.time,
          .files = desk.sim.files(),
          .engine = engine,
          .blocker = desk.blocker,
          .templates = desk.templates};
}

}  // namespace vt
