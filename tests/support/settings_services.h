#pragma once

#include <string>
#include <vector>

#include "actions/char_action.h"
#include "platform/key_monitor.h"
#include "settings/settings_view.h"
#include "support/engine_desk.h"

namespace vt {

// A settings view's services on the desktop `engine` works on. The key monitors are the
// simulation's, or the toolkit's own where a test types real keys into a window; the event
// blocker the desk's, or one on a real event tap.
inline SettingsView::Services settingsServices(EngineDesk& desk, GestureEngine& engine,
                                               KeyMonitors& keyMonitors,
                                               EventBlocker* blocker = nullptr) {
  return {.config = desk.config,
          .liveState = desk.liveState,
          .application = desk.sim.application,
          .loginItem = desk.sim.loginItem,
          .keyMonitors = keyMonitors,
          .choosers = desk.sim.choosers,
          .mainQueue = desk.sim.time,
          .files = desk.sim.files(),
          .engine = engine,
          .blocker = blocker ? *blocker : desk.blocker,
          .templates = desk.templates};
}

// One enabled binding per letter, of one kind, without a value.
inline std::vector<CharAction> bindingsFor(const std::vector<std::string>& letters,
                                           ActionKind kind) {
  std::vector<CharAction> actions;
  for (const auto& letter : letters) actions.emplace_back(letter, kind);
  return actions;
}

}  // namespace vt
