// The program on a Linux desktop (an X11 session, or KDE Plasma on Wayland): a status-bar item with
// its menu, the settings window, the stroke overlay and the window-mode badge, driven by the
// trackpad. A second launch hands over to the running copy, which opens its settings.
//
//   velkintouch [--settings] [--record FILE]
//   velkintouch --play FILE [--evemu [--device DESC]] [--stay]
//   velkintouch --version
//
// --play takes a recorded session as the trackpad (no touchpad is opened) and performs its
// pointer, click and key lines on the desktop (X11 or KWin); the program quits a second after the
// last line unless --stay is given.
#include <malloc.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "actions/config.h"
#include "actions/config_folder.h"
#include "actions/key_profile.h"
#include "app/app_delegate.h"
#include "app/missing_app_report.h"
#include "app/playback.h"
#include "app/session_recorder.h"
#include "app/settings_window_host.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/desktop/desktop_backend.h"
#include "platform/desktop_notifications.h"
#include "platform/linux/evdev_touch_source.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/linux_update_services.h"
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
#include "platform/posix/private_file.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_work_queue.h"
#include "platform/qt/desktop_events.h"
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_panels.h"
#include "platform/qt/resting_memory.h"
#include "platform/qt/single_instance.h"
#include "settings/settings_view.h"
#include "ui/app_icon.h"
#include "ui/korean_ui.h"
#include "ui/settings_window.h"
#include "ui/status_item.h"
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

// The settings window: its state and flows are built on the first request and kept for the
// program's life; its widgets are built when it is shown and released once it has closed, so a
// program that had its settings open once is as light at rest as one that never had.
class QtSettingsHost : public vt::SettingsWindowHost {
 public:
  explicit QtSettingsHost(const vt::TouchSource& touchpads) : touchpads_(touchpads) {}
  void create(std::function<void()> willClose) override {
    // Before the settings' state is built: the program's code that builds it runs only for the
    // window, and goes with the window's when it closes.
    restingMemory_.remember();
    willClose_ = std::move(willClose);
    auto services = vt::SettingsView::Services::shared();
    services.touchpadProblem = [this] { return touchpads_.failureReason(); };
    view_ = std::make_unique<vt::SettingsView>(
        std::move(services), vt::SettingsView::standardAppFolders(vt::linuxHomeFolder()));
  }
  void show() override {
    if (!view_) return;
    if (!window_) {
      if (!restingMemory_.remembers()) restingMemory_.remember();
      window_ = std::make_unique<vt::QtSettingsWindow>(*view_, [this] { closed(); });
    }
    window_->present();
  }

 private:
  void closed() {
    if (willClose_) willClose_();
    // Not from inside the window's own close handling; and not when it was shown again since.
    QMetaObject::invokeMethod(
        qApp,
        [this] {
          if (!window_ || window_->isVisible()) return;
          window_.reset();
          // The fonts, pictures and code the window brought in, and what the allocator kept of
          // its freed widgets, once what closing set off (the settings saved on the background
          // queue, the engine told) has run; not when the window is open again by then.
          QTimer::singleShot(kReleaseAfterCloseMs, qApp, [this] {
            if (!window_ && restingMemory_.remembers()) restingMemory_.release();
          });
        },
        Qt::QueuedConnection);
  }

  static constexpr int kReleaseAfterCloseMs = 2000;
  const vt::TouchSource& touchpads_;
  std::function<void()> willClose_;
  std::unique_ptr<vt::SettingsView> view_;
  std::unique_ptr<vt::QtSettingsWindow> window_;
  vt::RestingMemory restingMemory_;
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
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  // Chosen right after the services are made; its threads use the clock and the main queue, so
  // it goes before them.
  std::unique_ptr<vt::DesktopBackend> desktop;
  vt::PosixFiles files{vt::linuxConfigHome(), vt::linuxTemporaryFolder()};
  vt::JsonUserDefaults defaults{files, vt::joinPath(vt::configFolder(files), "defaults.json")};
  vt::PosixProcesses processes;
  vt::ThreadWorkQueue logQueue{"velkintouch.log"};
  DesktopApplications windowSystem{desktop};
  vt::XdgApplications applications{vt::XdgFolders::fromEnvironment()};
  const vt::KeyProfile& keys{vt::KeyProfile::forLinuxDesktops(applications.folders().desktops)};
  vt::XdgRunningApplications running{windowSystem, applications, processes.currentPid()};
  vt::LinuxWorkspace workspace{applications, processes, running};
  vt::XdgLaunching launching{applications, processes,
                             [this](const std::string& what) { missingApps.report(what); }};
  // After everything the background queue's tasks use, which must outlive its thread.
  vt::LinuxUpdateServices update{mainQueue, vt::builtInUpdatePublicKey(),
                                 vt::updateModulePath(vt::runningExecutable()),
                                 vt::runningExecutable(), vt::builtInBundleInfo()};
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
  QtSettingsHost settingsWindow{touchSource};

  vt::Platform platform() {
    vt::Platform p;
    p.clock = &clock;
    p.mainQueue = &mainQueue;
    p.files = &files;
    p.defaults = &defaults;
    p.processes = &processes;
    p.functions = &desktop->functions();
    p.logQueue = &logQueue;
    p.background = &update.background;
    p.screens = &desktop->screens();
    p.keyboard = &desktop->keyboard();
    p.accessibility = &desktop->accessibility();
    p.workspace = &workspace;
    p.windowList = &desktop->windowList();
    p.http = &update.http;
    p.archive = &update.archive;
    p.updateVerifier = &update.verifier;
    p.application = &update.application;
    p.dialogs = &dialogs;
    p.panels = &desktop->panels(panels);
    p.pointer = &desktop->pointer();
    p.eventTap = &desktop->eventTap();
    p.loginItem = &loginItem;
    p.keyMonitors = &keyMonitors;
    p.choosers = &choosers;
    p.launching = &launching;
    p.keys = &keys;
    return p;
  }
};

// Without a session bus named in the environment, the D-Bus library would start one with
// dbus-launch at the toolkit's first call, a bus that outlives the program. The per-user bus
// where the session has one; otherwise an address that connects nowhere, so the calls that
// need a bus (notifications, the tray's newer protocol) quietly do without.
void settleSessionBus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
      return;
    }
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// The value after `option` on the command line, if it is there.
std::optional<std::string> optionValue(const QStringList& arguments, const QString& option) {
  const auto at = arguments.indexOf(option);
  if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
  return arguments.at(at + 1).toStdString();
}

// Seconds the program runs on after the recording's last line, so that what the line started
// (a "?" on screen, a window settling, momentum held back) comes to its end first.
constexpr double kPlaybackSettleSeconds = 1.0;

// After the status icon's first look at its panel (half a second after start), still within the
// start: nothing wakes the program after it.
constexpr int kHeapTrimDelayMs = 1000;

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything needs a display, so installers and scripts can ask.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const auto info = vt::builtInBundleInfo();
    std::printf("velkintouch %s (%s)\n", info.at("CFBundleShortVersionString").c_str(),
                info.at("CFBundleVersion").c_str());
    return 0;
  }

  // --play FILE [--evemu [--device DESC]] [--stay]: read before anything starts, even without a
  // display, so that a malformed recording ends the program with its line number and nothing
  // else happens.
  std::unique_ptr<vt::Playback> playback;
  if (auto status = vt::Playback::fromArguments(argc, argv, playback)) return *status;

  settleSessionBus();
  vt::prepareToolkitForDesktop();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkin Touch"));
  QApplication::setWindowIcon(vt::appIcon(QApplication::palette().color(QPalette::WindowText)));
  // A status-bar program: closing its settings window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  vt::SingleInstance instance;
  const vt::SingleInstance::Claim claim = instance.claim(vt::SingleInstance::kOpenSettings);
  if (!instance.problem().isEmpty())
    std::fprintf(stderr, "velkintouch: %s\n", qPrintable(instance.problem()));
  if (claim == vt::SingleInstance::Claim::handedOver) {
    if (!playback) return 0;
    std::fputs("velkintouch: another copy is running; quit it to play a recording\n", stderr);
    return 1;
  }
  if (claim == vt::SingleInstance::Claim::busy) return 1;

  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  auto services = std::make_unique<DesktopServices>();
  std::string failure;
  services->desktop = vt::chooseDesktopBackend(services->clock, services->mainQueue, &failure);
  if (!services->desktop) {
    std::fprintf(stderr, "velkintouch: %s\n", failure.c_str());
    return 1;
  }
  services->update.application.setTerminateHandler([] { QApplication::quit(); });
  services->update.application.setActivateHandler([] {
    if (QWidget* window = QApplication::activeWindow()) window->activateWindow();
  });
  vt::Platform::install(services->platform());

  // A played recording stands in for the touchpads, which stay closed.
  vt::TouchSource* played = nullptr;
  if (playback) {
    std::string why;
    played = playback->source(
        services->clock, services->mainQueue, *services->desktop,
        [&services, &playback] {
          if (!playback->stays())
            services->mainQueue.schedule(kPlaybackSettleSeconds, [&playback] {
              QApplication::exit(playback->exitStatus());
            });
        },
        &why);
    if (!played) {
      std::fprintf(stderr, "velkintouch: cannot play the recording: %s\n", why.c_str());
      return 1;
    }
  }
  vt::TouchSource& touchSource = played ? *played : services->touchSource;

  std::vector<std::string> arguments;
  for (const QString& argument : QApplication::arguments())
    arguments.push_back(argument.toStdString());
  vt::AppDelegate delegate(
      vt::AppDelegate::Services{
          services->mainQueue, vt::Config::shared(), vt::GestureEngine::shared(), touchSource,
          vt::EventBlocker::shared(), vt::Overlay::shared(), vt::WindowCursor::shared(),
          services->desktop->accessibility(), vt::Updater::shared(), services->update.application,
          services->notifications, services->settingsWindow, vt::SettingsVisibility::shared(),
          vt::DebugLog::shared()},
      arguments);
  vt::QtStatusItem statusItem(delegate.statusMenu());
  delegate.applicationDidFinishLaunching();
  statusItem.show();

  // What the allocator kept of the start's passing work (files read, tables parsed) goes back
  // once the icon has settled in its panel.
  QTimer::singleShot(kHeapTrimDelayMs, [] { malloc_trim(0); });

  const std::string reason = touchSource.failureReason();
  if (!reason.empty()) std::fprintf(stderr, "velkintouch: %s\n", reason.c_str());

  // --record FILE: every frame and key press goes to FILE as well, in the replay format. The
  // keys typed are in it, so only the user may read it.
  vt::PrivateFile recording;
  std::unique_ptr<vt::SessionRecorder> recorder;
  if (auto path = optionValue(QApplication::arguments(), QStringLiteral("--record"))) {
    std::string why;
    if (!recording.open(*path, &why)) {
      std::fprintf(stderr, "velkintouch: cannot write the recording %s: %s\n", path->c_str(),
                   why.c_str());
      return 1;
    }
    recorder = std::make_unique<vt::SessionRecorder>(
        services->clock, [&recording](const std::string& line) { recording.write(line + '\n'); });
    auto handle = touchSource.onFrame;
    touchSource.onFrame = [&recorder, handle](const vt::TouchFrame& touches, vt::Size pad) {
      recorder->frame(touches, pad);
      if (handle) handle(touches, pad);
    };
    vt::EventBlocker::shared().setOnKeyPress(
        [&recorder](std::uint16_t keyCode) { recorder->keyPress(keyCode); });
  }

  QObject::connect(&app, &QCoreApplication::aboutToQuit,
                   [&delegate] { delegate.applicationWillTerminate(); });
  instance.onRequest = [&delegate](const QByteArray& request) {
    if (request == vt::SingleInstance::kOpenSettings) delegate.applicationShouldHandleReopen();
  };

  return QApplication::exec();
}
