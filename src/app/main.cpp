// The program on a Linux desktop (an X11 session, or KDE Plasma on Wayland): a status-bar item with
// its menu, the settings window, the stroke overlay and the window-mode badge, driven by the
// trackpad. A second launch hands over to the running copy, which opens its settings.
//
//   velkintouch [--settings] [--record FILE]
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "actions/config.h"
#include "actions/config_folder.h"
#include "actions/key_profile.h"
#include "app/app_delegate.h"
#include "app/session_recorder.h"
#include "app/settings_window_host.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/desktop/desktop_backend.h"
#include "platform/desktop_notifications.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/evdev_touch_source.h"
#include "platform/linux/linux_application.h"
#include "platform/linux/linux_archive.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/signature_verifier.h"
#include "platform/linux/xdg_applications.h"
#include "platform/linux/xdg_launching.h"
#include "platform/linux/xdg_login_item.h"
#include "platform/linux/xdg_running_applications.h"
#include "platform/platform.h"
#include "platform/posix/json_user_defaults.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_work_queue.h"
#include "platform/qt/desktop_events.h"
#include "platform/qt/korean_ui.h"
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_panels.h"
#include "platform/qt/settings_window.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/status_item.h"
#include "settings/settings_view.h"
#include "update/updater.h"
#include "window/window_cursor.h"

namespace {

// Wake, session and screen notifications from the desktop.
class QtDesktopNotifications : public vt::DesktopNotifications {
 public:
  QtDesktopNotifications() {
    events_.onWake = [this] { send(vt::DesktopNotification::didWake); };
    events_.onSessionActive = [this] { send(vt::DesktopNotification::sessionDidBecomeActive); };
    events_.onScreensChanged = [this] { send(vt::DesktopNotification::screensDidChange); };
  }
  void observe(vt::DesktopNotification notification, std::function<void()> handler) override {
    handlers_[notification].push_back(std::move(handler));
  }

 private:
  void send(vt::DesktopNotification notification) {
    for (const auto& handler : handlers_[notification]) handler();
  }

  vt::DesktopEvents events_;
  std::map<vt::DesktopNotification, std::vector<std::function<void()>>> handlers_;
};

// The settings window: its state and flows are built with it, on the first request.
class QtSettingsHost : public vt::SettingsWindowHost {
 public:
  void create(std::function<void()> willClose) override {
    view_ = std::make_unique<vt::SettingsView>(
        vt::SettingsView::Services::shared(),
        vt::SettingsView::standardAppFolders(vt::linuxHomeFolder()));
    window_ = std::make_unique<vt::QtSettingsWindow>(*view_, std::move(willClose));
  }
  void show() override {
    if (window_) window_->present();
  }

 private:
  std::unique_ptr<vt::SettingsView> view_;
  std::unique_ptr<vt::QtSettingsWindow> window_;
};

// The running applications of whichever desktop back end the program chose.
class DesktopApplications : public vt::RunningApplicationsSource {
 public:
  explicit DesktopApplications(std::unique_ptr<vt::DesktopBackend>& desktop) : desktop_(desktop) {}
  std::vector<vt::RunningApp> list() override { return desktop_->runningApplications().list(); }
  vt::RunningApp frontmost() override { return desktop_->runningApplications().frontmost(); }

 private:
  std::unique_ptr<vt::DesktopBackend>& desktop_;
};

// The services the program runs on; they live as long as the event loop. `desktop` is chosen
// right after they are made, before any of them is used.
struct DesktopServices {
  std::unique_ptr<vt::DesktopBackend> desktop;
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  vt::PosixFiles files{vt::linuxConfigHome(), vt::linuxTemporaryFolder()};
  vt::JsonUserDefaults defaults{files, vt::joinPath(vt::configFolder(files), "defaults.json")};
  vt::PosixProcesses processes;
  vt::ThreadWorkQueue logQueue{"velkintouch.log"};
  vt::ThreadWorkQueue background{"velkintouch.background"};
  DesktopApplications windowSystem{desktop};
  vt::XdgApplications applications{vt::XdgFolders::fromEnvironment()};
  vt::XdgRunningApplications running{windowSystem, applications, processes.currentPid()};
  vt::LinuxWorkspace workspace{applications, processes, running};
  vt::XdgLaunching launching{applications, processes};
  vt::CurlHttp http{mainQueue};
  vt::LinuxArchive archive;
  vt::SignatureVerifier verifier{vt::builtInUpdatePublicKey()};
  vt::LinuxApplication application{vt::runningExecutable(), vt::builtInBundleInfo()};
  vt::QtDialogs dialogs;
  vt::QtPanels panels;
  vt::XdgLoginItem loginItem{files, vt::linuxConfigHome() + "/autostart", vt::runningExecutable()};
  vt::QtKeyMonitors keyMonitors;
  vt::QtChoosers choosers;
  vt::EvdevTouchSource touchSource{mainQueue};
  QtDesktopNotifications notifications;
  QtSettingsHost settingsWindow;

  vt::Platform platform() {
    vt::Platform p;
    p.clock = &clock;
    p.mainQueue = &mainQueue;
    p.files = &files;
    p.defaults = &defaults;
    p.processes = &processes;
    p.functions = &desktop->functions();
    p.logQueue = &logQueue;
    p.background = &background;
    p.screens = &desktop->screens();
    p.keyboard = &desktop->keyboard();
    p.accessibility = &desktop->accessibility();
    p.workspace = &workspace;
    p.windowList = &desktop->windowList();
    p.http = &http;
    p.archive = &archive;
    p.updateVerifier = &verifier;
    p.application = &application;
    p.dialogs = &dialogs;
    p.panels = &panels;
    p.pointer = &desktop->pointer();
    p.eventTap = &desktop->eventTap();
    p.loginItem = &loginItem;
    p.keyMonitors = &keyMonitors;
    p.choosers = &choosers;
    p.launching = &launching;
    p.keys = &vt::KeyProfile::linuxDesktop();
    return p;
  }
};

// The value after `option` on the command line, if it is there.
std::optional<std::string> optionValue(const QStringList& arguments, const QString& option) {
  const auto at = arguments.indexOf(option);
  if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
  return arguments.at(at + 1).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  vt::prepareToolkitForDesktop();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkin Touch"));
  // A status-bar program: closing its settings window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  vt::SingleInstance instance;
  if (!instance.claim(vt::SingleInstance::kOpenSettings)) return 0;

  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  auto services = std::make_unique<DesktopServices>();
  std::string failure;
  services->desktop = vt::chooseDesktopBackend(services->clock, services->mainQueue, &failure);
  if (!services->desktop) {
    std::fprintf(stderr, "velkintouch: %s\n", failure.c_str());
    return 1;
  }
  services->application.setTerminateHandler([] { QApplication::quit(); });
  services->application.setActivateHandler([] {
    if (QWidget* window = QApplication::activeWindow()) window->activateWindow();
  });
  vt::Platform::install(services->platform());

  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments())
    arguments.push_back(argument.toStdString());
  vt::AppDelegate delegate(
      vt::AppDelegate::Services{
          services->mainQueue, vt::Config::shared(), vt::GestureEngine::shared(),
          services->touchSource, vt::EventBlocker::shared(), vt::Overlay::shared(),
          vt::WindowCursor::shared(), services->desktop->accessibility(), vt::Updater::shared(),
          services->application, services->notifications, services->settingsWindow,
          vt::SettingsVisibility::shared(), vt::DebugLog::shared()},
      arguments);
  vt::QtStatusItem statusItem(delegate.statusMenu());
  delegate.applicationDidFinishLaunching();
  statusItem.show();

  const std::string reason = services->touchSource.failureReason();
  if (!reason.empty()) std::fprintf(stderr, "velkintouch: %s\n", reason.c_str());

  // --record FILE: every frame and key press goes to FILE as well, in the replay format.
  std::ofstream recording;
  std::unique_ptr<vt::SessionRecorder> recorder;
  if (auto path = optionValue(QApplication::arguments(), QStringLiteral("--record"))) {
    recording.open(*path, std::ios::out | std::ios::trunc);
    if (!recording) {
      std::fprintf(stderr, "velkintouch: cannot write the recording %s\n", path->c_str());
      return 1;
    }
    recorder = std::make_unique<vt::SessionRecorder>(services->clock,
                                                     [&recording](const std::string& line) {
                                                       recording << line << '\n' << std::flush;
                                                     });
    auto handle = services->touchSource.onFrame;
    services->touchSource.onFrame = [&recorder, handle](const vt::TouchFrame& touches,
                                                        vt::Size pad) {
      recorder->frame(touches, pad);
      if (handle) handle(touches, pad);
    };
    vt::EventBlocker::shared().setOnKeyPress(
        [&recorder](std::uint16_t keyCode) { recorder->keyPress(keyCode); });
  }

  instance.onRequest = [&delegate](const QByteArray& request) {
    if (request == vt::SingleInstance::kOpenSettings) delegate.applicationShouldHandleReopen();
  };

  return QApplication::exec();
}
