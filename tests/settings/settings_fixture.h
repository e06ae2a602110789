#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/template_store.h"
#include "settings/settings_view.h"
#include "support/engine_fixture.h"

namespace vt {

// A settings view beside a gesture engine on a simulated desktop, with its application folders
// inside the desktop's temporary root.
class SettingsFixture : public EngineFixture {
 protected:
  static constexpr const char* kHome = "/Users/me";

  SettingsView::Services services() {
    return {.config = config,
            .liveState = liveState,
            .application = sim.application,
            .loginItem = sim.loginItem,
            .keyMonitors = sim.keyMonitors,
            .choosers = sim.choosers,
            .mainQueue = sim.time,
            .files = sim.files(),
            .engine = engine,
            .blocker = blocker,
            .templates = templates};
  }

  std::vector<std::string> appFolders() {
    auto folders = SettingsView::standardAppFolders(kHome);
    for (auto& folder : folders) folder = sim.root() + folder;
    return folders;
  }

  // Replaces the bindings by one enabled binding per letter, of one kind, without a value.
  std::vector<CharAction> bind(const std::vector<std::string>& letters,
                               ActionKind kind = ActionKind::openApp) {
    std::vector<CharAction> actions;
    for (const auto& letter : letters) actions.emplace_back(letter, kind);
    config.setActions(actions);
    return actions;
  }

  const CharAction& action(std::size_t index) { return config.actions().at(index); }

  TemplateStore templates{sim.files()};
  SettingsView view{services(), appFolders()};
};

}  // namespace vt
