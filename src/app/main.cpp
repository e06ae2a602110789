// The program on a Linux desktop with an X11 session: a status-bar item with its menu, the
// settings window, the stroke overlay and the window-mode badge, driven by the trackpad. A
// second launch hands over to the running copy, which opens its settings.
//
//   velkintouch [--settings] [--record FILE]
//   velkintouch --version
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "actions/config.h"
#include "actions/config_folder.h"
#include "actions/key_profile.h"
#include "app/app_delegate.h"
#include "app/missing_app_report.h"
#include "app/session_recorder.h"
#include "app/settings_window_host.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/desktop_notifications.h"
#include "platform/linux/curl_http.h"
#include "platform/linux/evdev_touch_source.h"
#include "platform/linux/linux_application.h"
#include "platform/linux/linux_archive.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/signature_verifier.h"
#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_desktop_commands.h"
#include "platform/linux/x11_event_tap_adapter.h"
#include "platform/linux/x11_keyboard_adapter.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_running_applications.h"
#include "platform/linux/x11_screens.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/x11_windows.h"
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
  // Through the desktop's notification service on the session bus; without one the log line the
  // caller writes as well is all there is.
  void show(const std::string& title, const std::string& body) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Velkin Touch") << 0u << QStringLiteral("velkintouch")
         << QString::fromStdString(title) << QString::fromStdString(body) << QStringList()
         << QVariantMap() << -1;
    bus.call(call, QDBus::NoBlock);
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

// The services the program runs on; they live as long as the event loop.
struct DesktopServices {
  explicit DesktopServices(std::unique_ptr<vt::X11Connection> connection)
      : x11(std::move(connection)) {}

  std::unique_ptr<vt::X11Connection> x11;
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  vt::PosixFiles files{vt::linuxConfigHome(), vt::linuxTemporaryFolder()};
  vt::JsonUserDefaults defaults{files, vt::joinPath(vt::configFolder(files), "defaults.json")};
  vt::PosixProcesses processes;
  vt::ThreadWorkQueue logQueue{"velkintouch.log"};
  vt::ThreadWorkQueue background{"velkintouch.background"};
  vt::X11Screens screens{*x11};
  vt::X11Windows windows{*x11};
  vt::X11DesktopCommands functions{windows};
  vt::X11KeyboardAdapter keyboard{*x11};
  vt::X11Accessibility accessibility{*x11};
  vt::X11WindowList windowList{*x11};
  vt::X11Pointer pointer{*x11};
  vt::X11EventTapAdapter eventTap{clock, mainQueue};
  vt::X11RunningApplications x11Applications{*x11};
  vt::X11ApplicationsSource windowSystem{x11Applications};
  vt::XdgApplications applications{vt::XdgFolders::fromEnvironment()};
  const vt::KeyProfile& keys{vt::KeyProfile::forLinuxDesktops(applications.folders().desktops)};
  vt::XdgRunningApplications running{windowSystem, applications, processes.currentPid()};
  vt::LinuxWorkspace workspace{applications, processes, running};
  vt::XdgLaunching launching{applications, processes,
                             [this](const std::string& what) { missingApps.report(what); }};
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
  vt::MissingAppReport missingApps{notifications, [](const std::string& line) {
                                     std::fprintf(stderr, "velkintouch: %s\n", line.c_str());
                                     vt::DebugLog::log(line);
                                   }};
  QtSettingsHost settingsWindow;

  vt::Platform platform() {
    vt::Platform p;
    p.clock = &clock;
    p.mainQueue = &mainQueue;
    p.files = &files;
    p.defaults = &defaults;
    p.processes = &processes;
    p.functions = &functions;
    p.logQueue = &logQueue;
    p.background = &background;
    p.screens = &screens;
    p.keyboard = &keyboard;
    p.accessibility = &accessibility;
    p.workspace = &workspace;
    p.windowList = &windowList;
    p.http = &http;
    p.archive = &archive;
    p.updateVerifier = &verifier;
    p.application = &application;
    p.dialogs = &dialogs;
    p.panels = &panels;
    p.pointer = &pointer;
    p.eventTap = &eventTap;
    p.loginItem = &loginItem;
    p.keyMonitors = &keyMonitors;
    p.choosers = &choosers;
    p.launching = &launching;
    p.keys = &keys;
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
  // Answered before anything needs a display, so installers and scripts can ask.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const auto info = vt::builtInBundleInfo();
    std::printf("velkintouch %s (%s)\n", info.at("CFBundleShortVersionString").c_str(),
                info.at("CFBundleVersion").c_str());
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkin Touch"));
  // A status-bar program: closing its settings window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  vt::SingleInstance instance;
  if (!instance.claim(vt::SingleInstance::kOpenSettings)) return 0;

  auto connection = vt::X11Connection::open();
  if (!connection) {
    std::fputs("velkintouch: needs an X11 session (DISPLAY is not an X server we can open)\n",
               stderr);
    return 1;
  }
  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  auto services = std::make_unique<DesktopServices>(std::move(connection));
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
          vt::WindowCursor::shared(), services->accessibility, vt::Updater::shared(),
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
