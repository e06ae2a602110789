// The program on a Linux desktop: a status-bar item with its menu, the settings window, the
// stroke overlay and the window-mode badge. A second launch hands over to the running copy,
// which opens its settings.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "actions/config.h"
#include "app/status_menu.h"
#include "platform/linux/linux_application.h"
#include "platform/linux/linux_folders.h"
#include "platform/linux/xdg_login_item.h"
#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_work_queue.h"
#include "platform/qt/korean_ui.h"
#include "platform/qt/qt_choosers.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_panels.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/status_item.h"

namespace {

// The services the program runs on; they live as long as the event loop. Keys, windows, the
// event tap, the workspace and user defaults join once their Linux sides are wired.
struct DesktopServices {
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  vt::PosixFiles files{vt::linuxConfigHome(), vt::linuxTemporaryFolder()};
  vt::PosixProcesses processes;
  vt::ThreadWorkQueue logQueue{"velkintouch.log"};
  vt::ThreadWorkQueue background{"velkintouch.background"};
  vt::QtScreens screens;
  vt::QtPanels panels;
  vt::LinuxApplication application{vt::runningExecutable(), vt::builtInBundleInfo()};
  vt::QtDialogs dialogs;
  vt::XdgLoginItem loginItem{files, vt::linuxConfigHome() + "/autostart", vt::runningExecutable()};
  vt::QtKeyMonitors keyMonitors;
  vt::QtChoosers choosers;

  vt::Platform platform() {
    vt::Platform p;
    p.clock = &clock;
    p.mainQueue = &mainQueue;
    p.files = &files;
    p.processes = &processes;
    p.logQueue = &logQueue;
    p.background = &background;
    p.screens = &screens;
    p.panels = &panels;
    p.application = &application;
    p.dialogs = &dialogs;
    p.loginItem = &loginItem;
    p.keyMonitors = &keyMonitors;
    p.choosers = &choosers;
    return p;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkin Touch"));
  // A status-bar program: closing its settings window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  vt::SingleInstance instance;
  if (!instance.claim(vt::SingleInstance::kOpenSettings)) return 0;

  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  auto services = std::make_unique<DesktopServices>();
  services->application.setTerminateHandler([] { QApplication::quit(); });
  vt::Platform::install(services->platform());

  vt::Config& config = vt::Config::shared();
  const std::string version =
      services->application.infoString("CFBundleShortVersionString").value_or("?");
  // Until the application shell drives it, the menu switches drawing and quits; the settings
  // window needs the shell's gesture engine.
  auto openSettings = [] {
    std::fputs("velkintouch: the settings window opens once the application shell is wired\n",
               stderr);
  };
  vt::StatusMenu menu;
  menu.setItems(vt::StatusMenu::standardItems(
      version, {.toggleEnabled = [&config] { config.setEnabled(!config.enabled()); },
                .openSettings = openSettings,
                .quit = [] { QApplication::quit(); }}));
  menu.willOpen = [&] { menu.setChecked(vt::StatusMenu::kToggle, config.enabled()); };
  menu.setDimmed(!config.enabled());
  config.addObserver([&](std::string_view property) {
    if (property == "enabled") menu.setDimmed(!config.enabled());
  });
  menu.menuWillOpen();

  vt::QtStatusItem statusItem(menu);
  statusItem.show();

  instance.onRequest = [&](const QByteArray& request) {
    if (request == vt::SingleInstance::kOpenSettings) openSettings();
  };
  if (QApplication::arguments().contains(QStringLiteral("--settings"))) openSettings();

  return QApplication::exec();
}
