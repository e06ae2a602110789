#include "app/app_delegate.h"

#include <algorithm>

#include "actions/config.h"
#include "app/settings_window_host.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/desktop_notifications.h"
#include "platform/touch_source.h"
#include "update/updater.h"
#include "window/window_cursor.h"

namespace vt {

AppDelegate::AppDelegate(const Services& services, std::vector<std::string> arguments)
    : services_(services), arguments_(std::move(arguments)) {}

void AppDelegate::applicationDidFinishLaunching() {
  // Numbers the settings file held outside their ranges, said once.
  for (const std::string& line : services_.config.clampedOnLoad()) services_.log.write(line);

  // The status item: the menu, refreshed just before it opens, and dimmed while switched off.
  setMenuItems();
  statusMenu_.willOpen = [this] { menuWillOpen(); };
  updateDimmed();

  services_.touchSource.onFrame = [this](const TouchFrame& touches, Size pad) {
    services_.engine.handle(touches, pad);
  };
  services_.touchSource.start();
  // Told once at start, so a user started from autostart learns why nothing happens.
  touchpadChecked(!services_.touchSource.failureReason().empty());

  // After launch completes, so the first gesture finds both panels ready.
  services_.mainQueue.post([this] {
    services_.cursor.prepare();
    services_.overlay.prepare();
  });

  ensurePermissions(true);

  services_.notifications.observe(DesktopNotification::didWake, [this] { reconnect(); });
  services_.notifications.observe(DesktopNotification::sessionDidBecomeActive,
                                  [this] { reconnect(); });
  services_.notifications.observe(DesktopNotification::didWake,
                                  [this] { services_.overlay.rebuild(); });
  services_.notifications.observe(DesktopNotification::screensDidChange,
                                  [this] { services_.overlay.rebuild(); });

  if (std::find(arguments_.begin(), arguments_.end(), kSettingsArgument) != arguments_.end())
    openSettings();

  services_.updater.start();
}

bool AppDelegate::applicationShouldHandleReopen() {
  openSettings();
  return true;
}

void AppDelegate::ensurePermissions(bool prompt) {
  const bool trusted = services_.accessibility.isTrusted(prompt);
  const bool started = trusted && services_.blocker.start();
  if (started) {
    services_.log.write(kPermissionLogLine);
    retryTimer_.cancel();
    retryTimer_ = Timer();
    return;
  }
  if (!retryTimer_.isValid()) {
    retryTimer_ =
        services_.mainQueue.repeat(kPermissionRetrySeconds, [this] { ensurePermissions(false); });
  }
}

void AppDelegate::reconnect() {
  // Each request gets its own delayed restart: the device needs a moment after wake.
  services_.mainQueue.schedule(kReconnectDelaySeconds, [this] {
    services_.engine.reset();
    services_.touchSource.start();
    touchpadChecked(true);
  });
}

void AppDelegate::touchpadChecked(bool tell) {
  const std::string problem = services_.touchSource.failureReason();
  if (problem != touchpadProblem_) {
    touchpadProblem_ = problem;
    setMenuItems();
  }
  if (!problem.empty()) services_.log.write(problem);
  if (!tell) return;
  if (problem.empty())
    services_.notifications.show(kTouchpadFoundTitle, kTouchpadFoundBody);
  else
    services_.notifications.show(kNoTouchpadTitle, problem);
}

void AppDelegate::setMenuItems() {
  const auto& before = statusMenu_.items();
  const bool checked = before.size() > StatusMenu::kToggle && before[StatusMenu::kToggle].checked;
  statusMenu_.setItems(StatusMenu::standardItems(
      services_.updater.version(),
      {[this] { toggleEnabled(); }, [this] { openSettings(); }, [this] { reconnect(); },
       [this] { checkUpdate(); }, [this] { services_.application.terminate(); }},
      {.touchpadProblem = touchpadProblem_, .problem = problem_, .playing = playing_}));
  statusMenu_.setChecked(StatusMenu::kToggle, checked);
}

void AppDelegate::reportProblem(const std::string& title, const std::string& body,
                                const std::string& menuLine) {
  services_.log.write(title + ": " + body);
  services_.notifications.show(title, body);
  noteProblem(menuLine);
}

void AppDelegate::noteProblem(const std::string& menuLine) {
  if (menuLine == problem_) return;
  problem_ = menuLine;
  setMenuItems();
}

void AppDelegate::setPlaying(bool playing) {
  if (playing == playing_) return;
  playing_ = playing;
  setMenuItems();
  statusMenu_.setToolTip(playing ? StatusMenu::kPlayingToolTip
                                 : StatusMenu::kAccessibilityDescription);
}

void AppDelegate::toggleEnabled() {
  services_.config.setEnabled(!services_.config.enabled());
  if (!services_.config.enabled()) {
    services_.engine.reset();
    // Switched off means nothing is held back from applications any more, not even the
    // momentum that ending a gesture keeps swallowed for a moment.
    services_.blocker.releaseAll();
  }
  updateDimmed();
}

void AppDelegate::applicationWillTerminate() {
  services_.blocker.releaseAll();
  services_.blocker.setOnRecord(nullptr);
}

void AppDelegate::checkUpdate() {
  services_.updater.check(true);
}

void AppDelegate::menuWillOpen() {
  statusMenu_.setChecked(StatusMenu::kToggle, services_.config.enabled());
}

void AppDelegate::openSettings() {
  if (!settingsWindowCreated_) {
    settingsWindowCreated_ = true;
    services_.settingsWindow.create([this] { services_.settingsVisibility.isVisible = false; });
  }
  services_.application.activate();
  services_.settingsWindow.show();
  services_.settingsVisibility.isVisible = true;
}

void AppDelegate::updateDimmed() {
  statusMenu_.setDimmed(!services_.config.enabled());
}

}  // namespace vt
