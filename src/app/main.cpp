// The program: a status-bar item with its menu on a Linux desktop. A second launch hands over to
// the running copy, which opens its settings.
#include <QApplication>
#include <QStringList>
#include <memory>

#include "actions/config.h"
#include "app/status_menu.h"
#include "platform/linux/linux_folders.h"
#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_work_queue.h"
#include "platform/qt/korean_ui.h"
#include "platform/qt/qt_main_queue.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/status_item.h"

namespace {

// The services the program runs on; they live as long as the event loop.
struct DesktopServices {
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  vt::PosixFiles files{vt::linuxConfigHome(), vt::linuxTemporaryFolder()};
  vt::PosixProcesses processes;
  vt::ThreadWorkQueue logQueue{"velkintouch.log"};
  vt::ThreadWorkQueue background{"velkintouch.background"};
  vt::QtScreens screens;

  vt::Platform platform() {
    vt::Platform p;
    p.clock = &clock;
    p.mainQueue = &mainQueue;
    p.files = &files;
    p.processes = &processes;
    p.logQueue = &logQueue;
    p.background = &background;
    p.screens = &screens;
    return p;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkin Touch"));
  QApplication::setQuitOnLastWindowClosed(false);

  vt::SingleInstance instance;
  if (!instance.claim(vt::SingleInstance::kOpenSettings)) return 0;

  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  auto services = std::make_unique<DesktopServices>();
  vt::Platform::install(services->platform());

  vt::Config& config = vt::Config::shared();
  vt::StatusMenu menu;
  auto openSettings = [] {};
  menu.setItems(vt::StatusMenu::standardItems(
      VELKIN_VERSION, {.toggleEnabled = [&config] { config.setEnabled(!config.enabled()); },
                       .openSettings = openSettings,
                       .reconnect = [] {},
                       .checkUpdate = [] {},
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
