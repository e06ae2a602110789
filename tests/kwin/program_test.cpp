// The program itself on KWin with Qt on Wayland (no X server in the session): its status-bar
// item reaches the session's tray host over D-Bus, and its settings window maps, takes the focus
// and closes like any Wayland window, leaving the program running.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

#include "kwin/kwin_fixture.h"
#include "kwin/stacking_probe.h"

namespace vt::test {
namespace {

// The whole program starting, with sanitizers on a loaded machine, can take many seconds.
constexpr int kWaitMs = 30000;

// The session's tray host as Plasma's system tray offers it: the watcher that status-bar items
// register with.
class TrayWatcher : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

 public:
  bool start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.registerObject(
               QStringLiteral("/StatusNotifierWatcher"), this,
               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllProperties) &&
           bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  }
  ~TrayWatcher() override {
    QDBusConnection::sessionBus().unregisterService(
        QStringLiteral("org.kde.StatusNotifierWatcher"));
    QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
  }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
  QStringList items() const { return items_; }

 public Q_SLOTS:
  Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) {
    // An item names its own bus name, or the object path on the caller's connection.
    items_ << (service.startsWith(QLatin1Char('/')) ? message().service() : service);
  }
  Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

 private:
  QStringList items_;
};

TEST(KWinProgram, ItsTrayItemAndSettingsWindowWorkOnWayland) {
  TrayWatcher tray;
  ASSERT_TRUE(tray.start());
  StackingProbe probe;
  ASSERT_TRUE(probe.start()) << "KWin did not take the test's stacking script";

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The program picks Qt's platform itself; the session has no X server to fall back to.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELKIN_PROGRAM), {QStringLiteral("--settings")});
  ASSERT_TRUE(program.waitForStarted());
  const qint64 pid = program.processId();

  ASSERT_TRUE(probe.waitFor([&] { return probe.window(pid) != nullptr && probe.activePid == pid; },
                            kWaitMs))
      << "the settings window did not map and take the focus";
  EXPECT_FALSE(probe.window(pid)->caption.isEmpty());

  // The item answers on the bus under the name it registered.
  ASSERT_TRUE(probe.waitFor([&] { return !tray.items().isEmpty(); }, kWaitMs))
      << "the program registered no status-bar item";
  QDBusMessage get = QDBusMessage::createMethodCall(
      tray.items().front(), QStringLiteral("/StatusNotifierItem"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Status")});
  const QDBusMessage status = QDBusConnection::sessionBus().call(get);
  ASSERT_EQ(status.type(), QDBusMessage::ReplyMessage) << status.errorMessage().toStdString();
  EXPECT_EQ(status.arguments().front().value<QDBusVariant>().variant().toString(),
            QStringLiteral("Active"));

  // Closed from KWin, as with its title bar's button: the window goes, the program stays.
  probe.close(pid);
  EXPECT_TRUE(probe.waitFor([&] { return probe.window(pid) == nullptr; }, kWaitMs));
  EXPECT_EQ(program.state(), QProcess::Running);

  program.terminate();
  if (!program.waitForFinished(5000)) {
    program.kill();
    program.waitForFinished();
  }
}

}  // namespace
}  // namespace vt::test

#include "program_test.moc"
