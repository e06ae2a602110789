#include "settings/settings_view.h"

#include <algorithm>

#include "actions/config.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "platform/login_item.h"

namespace vt {

SettingsView::SettingsView(Services services, std::vector<std::string> appFolders)
    : config_(services.config),
      liveState_(services.liveState),
      application_(services.application),
      loginItem_(services.loginItem),
      keyMonitors_(services.keyMonitors),
      choosers_(services.choosers),
      mainQueue_(services.mainQueue),
      files_(services.files),
      engine_(services.engine),
      blocker_(services.blocker),
      templates_(services.templates),
      appFolders_(std::move(appFolders)),
      loginOn_(services.loginItem.isEnabled()) {
  configToken_ = config_.addObserver([this](std::string_view) { changed(); });
  liveToken_ = liveState_.addObserver([this](std::optional<double>) { changed(); });
}

SettingsView::~SettingsView() {
  *alive_ = false;
  observers_.clear();
  config_.removeObserver(configToken_);
  liveState_.removeObserver(liveToken_);
  // Nothing may call into a view that is gone.
  engine_.trainingLetter.reset();
  engine_.onTrained = nullptr;
  engine_.onCalibrate = nullptr;
  engine_.onWindowSample = nullptr;
  if (recordingId_) blocker_.setOnRecord(nullptr);
  if (keyMonitor_) keyMonitors_.removeMonitor(*keyMonitor_);
}

int SettingsView::addObserver(Observer observer) {
  observers_.emplace(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void SettingsView::removeObserver(int token) {
  observers_.erase(token);
}

void SettingsView::changed() {
  ++changeCount_;
  // An observer may add or remove observers while it is told.
  auto observers = observers_;
  for (const auto& [token, observer] : observers) observer();
}

// --- header and bottom rows ---

void SettingsView::setDrawEnabled(bool on) {
  config_.setDrawEnabled(on);
}

void SettingsView::setMoveEnabled(bool on) {
  config_.setMoveEnabled(on);
}

void SettingsView::setThreshold(double value) {
  config_.setThreshold(thresholdRange.clamp(value));
}

void SettingsView::setLoginOn(bool on) {
  if (on == loginOn_) return;
  loginOn_ = on;
  changed();
  bool done = on ? loginItem_.registerItem() : loginItem_.unregisterItem();
  if (!done) {
    // The switch snaps back to what the system reports; this is not another change to make.
    loginOn_ = loginItem_.isEnabled();
    changed();
  }
}

void SettingsView::disappear() {
  stopTraining();
  endCalibration();
  endWindowLearning();
  stopRecording();
}

// --- rows ---

std::optional<CharAction> SettingsView::rowWith(const Uuid& id) const {
  const auto& actions = config_.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.id == id; });
  if (found == actions.end()) return std::nullopt;
  return *found;
}

void SettingsView::editRow(const Uuid& id, const std::function<void(CharAction&)>& edit) {
  auto actions = config_.actions();
  auto found = std::find_if(actions.begin(), actions.end(),
                            [&](const CharAction& action) { return action.id == id; });
  if (found == actions.end()) return;
  edit(*found);
  config_.setActions(std::move(actions));
}

}  // namespace vt
