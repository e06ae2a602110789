#pragma once

#include <string>
#include <vector>

#include "app/status_menu.h"
#include "platform/main_queue.h"

namespace vt {

class Accessibility;
class Application;
class Config;
class DebugLog;
class DesktopNotifications;
class EventBlocker;
class GestureEngine;
class Overlay;
struct SettingsVisibility;
class SettingsWindowHost;
class TouchSource;
class Updater;
class WindowCursor;

// The application shell: starts everything at launch, keeps the status menu, asks for the
// accessibility permission and starts the event blocker once it is there, reconnects the
// trackpad after wake, and opens the settings window.
class AppDelegate {
 public:
  static constexpr double kPermissionRetrySeconds = 3.0;
  static constexpr double kReconnectDelaySeconds = 1.5;
  static constexpr const char* kSettingsArgument = "--settings";
  static constexpr const char* kPermissionLogLine = "손쉬운 사용 허용됨 · 클릭 감지 켬";
  // The notification titles for the touchpad: none readable, and one found again.
  static constexpr const char* kNoTouchpadTitle = "트랙패드를 쓸 수 없습니다";
  static constexpr const char* kTouchpadFoundTitle = "트랙패드 연결됨";
  static constexpr const char* kTouchpadFoundBody = "두 손가락으로 글자를 그릴 수 있습니다.";

  struct Services {
    MainQueue& mainQueue;
    Config& config;
    GestureEngine& engine;
    TouchSource& touchSource;
    EventBlocker& blocker;
    Overlay& overlay;
    WindowCursor& cursor;
    Accessibility& accessibility;
    Updater& updater;
    Application& application;
    DesktopNotifications& notifications;
    SettingsWindowHost& settingsWindow;
    SettingsVisibility& settingsVisibility;
    DebugLog& log;
  };

  AppDelegate(const Services& services, std::vector<std::string> arguments);
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Start-up, in the order the program relies on.
  void applicationDidFinishLaunching();
  // The user opened the already running program again.
  bool applicationShouldHandleReopen();
  // The program is about to quit: every grab on the user's input goes now, before anything
  // else is taken down.
  void applicationWillTerminate();

  void toggleEnabled();
  void openSettings();
  void reconnect();
  void checkUpdate();
  void menuWillOpen();
  void ensurePermissions(bool prompt);

  // Tells the user of a problem: a log line, a notification (`title`, `body`) and `menuLine`
  // kept in the status menu as its latest problem.
  void reportProblem(const std::string& title, const std::string& body,
                     const std::string& menuLine);
  // Keeps `menuLine` in the status menu as the latest problem (told already by other means).
  void noteProblem(const std::string& menuLine);
  // While a recording plays, the status item says so, in its menu and tooltip.
  void setPlaying(bool playing);

  StatusMenu& statusMenu() { return statusMenu_; }
  bool waitingForPermission() const { return retryTimer_.isValid(); }
  bool settingsWindowCreated() const { return settingsWindowCreated_; }

 private:
  void updateDimmed();
  // Reads the touch source's state after a start: the menu line, a log line, and with `tell` a
  // notification of what was found.
  void touchpadChecked(bool tell);
  void setMenuItems();

  Services services_;
  std::vector<std::string> arguments_;
  StatusMenu statusMenu_;
  Timer retryTimer_;
  std::string touchpadProblem_;
  std::string problem_;
  bool playing_ = false;
  bool settingsWindowCreated_ = false;
};

}  // namespace vt
