#pragma once

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_key_monitors.h"
#include "settings/settings_view.h"
#include "support/engine_fixture.h"
#include "support/settings_services.h"
#include "ui/settings_window.h"

namespace vt {

// The settings window over a settings view beside a gesture engine on the simulated desktop.
// Key presses go through Qt's own key monitor; the choosers are the simulation's, answered from
// scripts; the view's deferred work runs on the simulated main queue (`sim.time`).
class SettingsWindowFixture : public EngineFixture {
 protected:
  SettingsWindowFixture() {
    window = std::make_unique<QtSettingsWindow>(view, [this] { ++closed; });
  }

  // Lets the window redraw (it draws once per turn of the event loop).
  static void settle() { QCoreApplication::processEvents(); }

  // Replaces the bindings by one enabled binding per letter, of one kind, without a value.
  void bind(const std::vector<std::string>& letters, ActionKind kind = ActionKind::openApp) {
    config.setActions(bindingsFor(letters, kind));
    settle();
  }
  const CharAction& action(std::size_t index) { return config.actions().at(index); }
  ActionRowWidget& row(std::size_t index) { return *window->table()->row(action(index).id); }

  // Shows the window and gives it the keyboard.
  void present() {
    window->present();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  QtKeyMonitors keys;
  SettingsView view{settingsServices(*this, engine, keys),
                    SettingsView::standardAppFolders("/home/me")};
  std::unique_ptr<QtSettingsWindow> window;
  int closed = 0;
};

}  // namespace vt
