#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/config.h"
#include "gesture/live_state.h"
#include "platform/sim/sim_platform.h"
#include "settings/settings_view.h"

namespace vt {

// A settings view on a simulated desktop, with its own settings (stored under the desktop's
// temporary root) and its application folders inside that root.
class SettingsFixture : public ::testing::Test {
 protected:
  static constexpr const char* kHome = "/Users/me";

  std::vector<std::string> appFolders() {
    auto folders = SettingsView::standardAppFolders(kHome);
    for (auto& folder : folders) folder = sim.root() + folder;
    return folders;
  }

  // Replaces the bindings by one enabled binding per letter, all opening no app yet.
  std::vector<CharAction> bind(const std::vector<std::string>& letters,
                               ActionKind kind = ActionKind::openApp) {
    std::vector<CharAction> actions;
    for (const auto& letter : letters) actions.emplace_back(letter, kind);
    config.setActions(actions);
    return actions;
  }

  const CharAction& action(std::size_t index) { return config.actions().at(index); }

  SimPlatform sim;
  Config config{sim.files()};
  LiveState live;
  SettingsView view{SettingsView::Services{config, live, sim.loginItem, sim.keyMonitors,
                                           sim.choosers, sim.time, sim.files()},
                    appFolders()};
};

}  // namespace vt
