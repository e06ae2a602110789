#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_view.h"
#include "support/engine_fixture.h"
#include "support/settings_services.h"

namespace vt {

// A settings view beside a gesture engine on a simulated desktop, with its application folders
// inside the desktop's temporary root; its flows under their own names.
class SettingsFixture : public EngineFixture {
 protected:
  static constexpr const char* kHome = "/Users/me";

  SettingsView::Services services() { return settingsServices(*this, engine, sim.keyMonitors); }

  std::vector<std::string> appFolders() {
    auto folders = SettingsView::standardAppFolders(kHome);
    for (auto& folder : folders) folder = sim.root() + folder;
    return folders;
  }

  // Replaces the bindings by one enabled binding per letter, of one kind, without a value.
  std::vector<CharAction> bind(const std::vector<std::string>& letters,
                               ActionKind kind = ActionKind::openApp) {
    auto actions = bindingsFor(letters, kind);
    config.setActions(actions);
    return actions;
  }

  const CharAction& action(std::size_t index) { return config.actions().at(index); }

  SettingsView view{services(), appFolders()};
  ActionTable& table = view.table();
  ShortcutRecording& recording = view.recording();
  LetterTraining& training = view.training();
  SpreadCalibration& calibration = view.calibration();
  WindowLearning& learning = view.learning();
};

}  // namespace vt
