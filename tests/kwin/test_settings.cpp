// The program's settings window as a Wayland client of the KWin tests, over the program's own
// event blocker on KWin's event tap: one row "K" recording a shortcut ("ctrl+t" to begin with).
// It prints a line for what a test needs to see: "button <x> <y>" (the row's recorder button's
// centre in the window, once shown), "pointer <x> <y>" (where the pointer moved in the window),
// "recording" and "idle" as a recording starts and ends, and "value <combination>" when the row
// stores one.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWindow>
#include <cstdio>
#include <string>

#include "gesture/event_blocker.h"
#include "platform/kwin/kwin_event_tap.h"
#include "platform/kwin/kwin_window_mode.h"
#include "platform/posix/system_clock.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_main_queue.h"
#include "settings/settings_view.h"
#include "support/engine_desk.h"
#include "support/settings_services.h"
#include "ui/settings_window.h"

namespace {

void say(const std::string& line) {
  std::puts(line.c_str());
  std::fflush(stdout);
}

// Tells where the pointer moves in the window, so the test can find the window's inside.
class PointerReport : public QObject {
 public:
  explicit PointerReport(QWidget& window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove &&
        watched == static_cast<QObject*>(window_.windowHandle())) {
      const QPointF at = static_cast<QMouseEvent*>(event)->position();
      say("pointer " + std::to_string(at.x()) + " " + std::to_string(at.y()));
    }
    return false;
  }

 private:
  QWidget& window_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vt::EngineDesk desk;
  vt::GestureEngine engine(desk.engineServices());
  vt::SystemClock clock;
  vt::QtMainQueue mainQueue;
  vt::KWinWindowModeSurface surface;
  const std::string stateFile = QDir::tempPath().toStdString() + "/velkin-test-settings-" +
                                std::to_string(QCoreApplication::applicationPid());
  vt::KWinEventTap tap(clock, mainQueue, &surface, stateFile,
                       QString::fromLatin1(vt::KWinScrollHold::kKWinService),
                       [](const std::string&) {});
  vt::EventBlocker blocker(clock, mainQueue, tap);
  say(blocker.start() ? "tap running" : "no tap");
  vt::QtKeyMonitors keys;
  vt::SettingsView view(vt::settingsServices(desk, engine, keys, &blocker), {});
  desk.config.setActions({vt::CharAction("K", vt::ActionKind::shortcut, "ctrl+t")});

  vt::QtSettingsWindow window(view, [] {});
  bool recording = false;
  std::string value = desk.config.actions().front().value;
  view.addObserver([&] {
    if (view.recording().row().has_value() != recording) {
      recording = !recording;
      say(recording ? "recording" : "idle");
    }
    if (desk.config.actions().front().value != value) {
      value = desk.config.actions().front().value;
      say("value " + value);
    }
  });
  window.present();
  PointerReport report(window);
  app.installEventFilter(&report);
  QMetaObject::invokeMethod(
      &window,
      [&] {
        QPushButton* button = window.table()->row(desk.config.actions().front().id)->valueButton();
        const QPoint centre = button->mapTo(&window, button->rect().center());
        say("button " + std::to_string(centre.x()) + " " + std::to_string(centre.y()));
      },
      Qt::QueuedConnection);
  return QApplication::exec();
}
