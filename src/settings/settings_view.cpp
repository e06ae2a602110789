/*
 * Wires the settings window's flows to shared services and to one observer list. Every flow
 * change, settings change and live spread reading ends in `changed`, which tells each front-end
 * observer. The header switches write straight into the settings, whose observer then redraws. The
 * login switch is kept locally because the system may refuse it.
 */
#include "settings/settings_view.h"

#include "actions/config.h"
#include "actions/key_profile.h"
#include "gesture/live_state.h"
#include "platform/login_item.h"

namespace vt {

SettingsView::SettingsView(Services services, std::vector<std::string> appFolders)
    : config_(services.config),
      keys_(services.keys ? *services.keys : KeyProfile::macOS()),
      liveState_(services.liveState),
      loginItem_(services.loginItem),
      loginOn_(services.loginItem.isEnabled()),
      recording_(services.config, services.blocker, services.keyMonitors, keys_,
                 [this] { changed(); }),
      training_(services.templates, services.engine, procedures_, [this] { changed(); }),
      calibration_(services.config, services.liveState, services.engine, procedures_,
                   [this] { changed(); }),
      learning_(services.config, services.engine, procedures_, [this] { changed(); }),
      table_({services.config, services.application, services.choosers, services.mainQueue,
              services.files, services.launching},
             std::move(appFolders), training_, recording_, [this] { changed(); }) {
  // Without a touchpad check `obstacle` stays empty, so a start is never refused.
  procedures_.obstacle = std::move(services.touchpadProblem);
  configToken_ = config_.addObserver([this](std::string_view) { changed(); });
  liveToken_ = liveState_.addObserver([this](std::optional<double>) { changed(); });
}

SettingsView::~SettingsView() {
  // From here on any `changed` call reaches no front end.
  observers_.clear();
  config_.removeObserver(configToken_);
  liveState_.removeObserver(liveToken_);
  // The flows give the engine's hooks and the keyboard back as they go.
}

std::vector<std::string> SettingsView::standardAppFolders(const std::string& homeFolder) {
  return {"/Applications", "/System/Applications", "/System/Applications/Utilities",
          homeFolder + "/Applications", "/System/Library/CoreServices"};
}

int SettingsView::addObserver(Observer observer) {
  observers_.emplace(nextObserver_, std::move(observer));
  // Tokens start at 1 and only grow, so a removed token is never handed out again.
  return nextObserver_++;
}

void SettingsView::removeObserver(int token) {
  observers_.erase(token);
}

void SettingsView::changed() {
  // An observer may add or remove observers while it is told.
  auto observers = observers_;
  for (const auto& [token, observer] : observers) observer();
}

void SettingsView::setDrawEnabled(bool on) {
  config_.setDrawEnabled(on);
}

void SettingsView::setMoveEnabled(bool on) {
  config_.setMoveEnabled(on);
}

void SettingsView::setThreshold(double value) {
  // A value outside the range is stored as the nearest bound, e.g. anything above the maximum
  // becomes the maximum.
  config_.setThreshold(thresholdRange.clamp(value));
}

void SettingsView::setLoginOn(bool on) {
  // An unchanged value makes no system call and no redraw.
  if (on == loginOn_) return;
  loginOn_ = on;
  // The switch redraws at once, before the system has answered.
  changed();
  bool done = on ? loginItem_.registerItem() : loginItem_.unregisterItem();
  if (!done) {
    // The switch snaps back to what the system reports; this is not another change to make.
    loginOn_ = loginItem_.isEnabled();
    changed();
  }
}

void SettingsView::disappear() {
  // Shortcut recording is not one of the exclusive procedures, so `endAll` does not reach it and
  // it is stopped on its own.
  procedures_.endAll();
  recording_.stop();
}

}  // namespace vt
