// The program on a Linux desktop (an X11 session, or KDE Plasma on Wayland): a status-bar item with
// its menu, the settings window, the stroke overlay and the window-mode badge, driven by the
// trackpad. A second launch hands over to the running copy, which opens its settings.
//
//   velkintouch [--settings] [--record FILE]
//   velkintouch --play FILE [--evemu [--device DESC]] [--stay] [--record FILE]
//   velkintouch --help | --version
//
// The whole command line is read first (app/command_line.h): --help and --version answer without
// a display, and a wrong word ends the program with status 2 before anything starts. --play takes
// a recorded session as the trackpad (no touchpad is opened) and performs its pointer, click and
// key lines on the desktop (X11 or KWin); the program quits a second after the last line unless
// --stay is given. SIGTERM, SIGINT and SIGHUP quit as the menu's "종료" does.
#include <malloc.h>
#include <sys/stat.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "actions/config.h"
#include "actions/config_folder.h"
#include "actions/key_profile.h"
#include "app/app_delegate.h"
#include "app/command_line.h"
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
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_desktop_notifications.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_panels.h"
#include "platform/qt/quit_signals.h"
#include "platform/qt/resting_memory.h"
#include "platform/qt/single_instance.h"
#include "settings/settings_view.h"
#include "ui/app_icon.h"
#include "ui/korean_ui.h"
#include "ui/notice_window.h"
#include "ui/settings_window.h"
#include "ui/status_item.h"
#include "update/updater.h"
#include "window/window_cursor.h"

namespace {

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
      window_->quit = [this] {
        if (quit_) quit_();
      };
    }
    window_->setQuitShown(quitShown_);
    window_->present();
  }
  // "종료" in the window, for while the program has no status item.
  void setQuitShown(bool shown, std::function<void()> quit) {
    quitShown_ = shown;
    quit_ = std::move(quit);
    if (window_) window_->setQuitShown(shown);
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
  bool quitShown_ = false;
  std::function<void()> quit_;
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
  vt::QtDesktopNotifications notifications;
  // The status menu's line of the latest problem, once the shell is there.
  std::function<void(const std::string&)> noteProblem;
  vt::MissingAppReport missingApps{notifications, [this](const std::string& line) {
                                     std::fprintf(stderr, "velkintouch: %s\n", line.c_str());
                                     vt::DebugLog::log(line);
                                     if (noteProblem) noteProblem(line);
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

// Seconds the program runs on after the recording's last line, so that what the line started
// (a "?" on screen, a window settling, momentum held back) comes to its end first.
constexpr double kPlaybackSettleSeconds = 1.0;

// Said once when no tray has come up a few seconds after start.
constexpr const char* kNoTrayTitle = "알림 영역이 없어 아이콘을 표시할 수 없습니다";
constexpr const char* kNoTrayBody =
    "Velkin Touch는 실행 중입니다. 다시 실행하면 설정 창이 열리고, 설정 창의 종료로 끝낼 수 "
    "있습니다.";

// After the status icon's first look at its panel (half a second after start), still within the
// start: nothing wakes the program after it.
constexpr int kHeapTrimDelayMs = 1000;

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything needs a display, so installers and scripts can ask.
  const std::vector<std::string> arguments(argv, argv + argc);
  auto parsed = vt::CommandLine::parse({argv + (argc > 0 ? 1 : 0), argv + argc});
  if (const auto* wrong = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "velkintouch: %s\n%s", wrong->c_str(), vt::CommandLine::kUsage);
    return 2;
  }
  const vt::CommandLine& options = std::get<vt::CommandLine>(parsed);
  if (options.help) {
    std::fputs(vt::CommandLine::kUsage, stdout);
    return 0;
  }
  if (options.version) {
    const auto info = vt::builtInBundleInfo();
    std::printf("velkintouch %s (%s)\n", info.at("CFBundleShortVersionString").c_str(),
                info.at("CFBundleVersion").c_str());
    return 0;
  }
  // Read before anything starts, even without a display, so that a malformed recording ends the
  // program with its line number and nothing else happens.
  std::unique_ptr<vt::Playback> playback;
  if (auto status = vt::Playback::fromCommandLine(options, playback)) return *status;
  // After the recording is read (Ctrl+C still ends a read of standard input), before anything
  // that would have to be given back exists.
  vt::quit_signals::install();

  settleSessionBus();
  vt::prepareToolkitForDesktop();
  // The toolkit is given none of the words: all were read above, and its own options (-platform,
  // -style, ...) are not the program's.
  int toolkitArgc = 1;
  QApplication app(toolkitArgc, argv);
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

  // --record FILE is opened before anything starts, so a path that is refused ends the program
  // with nothing shown and nothing to give back.
  vt::PrivateFile recording;
  if (const auto& path = options.record) {
    std::string why;
    if (!recording.open(*path, &why)) {
      std::fprintf(stderr, "velkintouch: cannot write the recording %s: %s\n", path->c_str(),
                   why.c_str());
      return 1;
    }
  }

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
  std::function<void()> playEnded;
  if (playback) {
    std::string why;
    played = playback->source(
        services->clock, services->mainQueue, *services->desktop,
        [&services, &playback, &playEnded] {
          if (playEnded) playEnded();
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

  vt::AppDelegate delegate(
      vt::AppDelegate::Services{
          services->mainQueue, vt::Config::shared(), vt::GestureEngine::shared(), touchSource,
          vt::EventBlocker::shared(), vt::Overlay::shared(), vt::WindowCursor::shared(),
          services->desktop->accessibility(), vt::Updater::shared(), services->update.application,
          services->notifications, services->settingsWindow, vt::SettingsVisibility::shared(),
          vt::DebugLog::shared()},
      arguments);
  vt::QtStatusItem statusItem(delegate.statusMenu());
  // Notices the desktop did not show (no notification service, or it refused) come up in the
  // program's own window by the status item.
  std::unique_ptr<vt::QtNoticeWindow> notice;
  services->notifications.undelivered = [&notice, &statusItem](const std::string& title,
                                                               const std::string& body) {
    if (!notice) notice = std::make_unique<vt::QtNoticeWindow>();
    notice->notify(title, body, statusItem.place());
  };
  services->noteProblem = [&delegate](const std::string& line) { delegate.noteProblem(line); };
  // Without a tray the program is said to run, once, and quits from its settings window.
  statusItem.onNoTray = [&services, &delegate] {
    services->notifications.show(kNoTrayTitle, kNoTrayBody);
    services->settingsWindow.setQuitShown(true, [&delegate] {
      vt::StatusMenu& menu = delegate.statusMenu();
      menu.trigger(menu.indexOf(vt::StatusMenuRow::quit));
    });
  };
  statusItem.onTrayFound = [&services] { services->settingsWindow.setQuitShown(false, nullptr); };
  delegate.applicationDidFinishLaunching();
  statusItem.show();
  if (auto problem = services->desktop->problem())
    delegate.reportProblem(problem->title, problem->body, problem->menuLine);
  if (played) {
    delegate.setPlaying(true);
    playEnded = [&delegate] { delegate.setPlaying(false); };
  }

  // What the allocator kept of the start's passing work (files read, tables parsed) goes back
  // once the icon has settled in its panel.
  QTimer::singleShot(kHeapTrimDelayMs, [] { malloc_trim(0); });

  const std::string reason = touchSource.failureReason();
  if (!reason.empty()) std::fprintf(stderr, "velkintouch: %s\n", reason.c_str());

  // --record FILE: every frame and key press goes to FILE as well, in the replay format. The
  // keys typed are in it, so only the user may read it.
  std::unique_ptr<vt::SessionRecorder> recorder;
  if (recording.isOpen()) {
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
  vt::quit_signals::watch([&services] { services->update.application.terminate(); });

  return QApplication::exec();
}
