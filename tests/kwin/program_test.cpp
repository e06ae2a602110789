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
#include <QTemporaryDir>
#include <optional>

#include "kwin/kwin_fixture.h"
#include "kwin/stacking_probe.h"

namespace vt::test {
namespace {

// The whole program starting, with sanitizers on a loaded machine, can take many seconds.
constexpr int kWaitMs = 30000;
constexpr std::chrono::milliseconds kWait{kWaitMs};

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

// The desktop's notification service, keeping what it was asked to show.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  bool start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportScriptableSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  ~NotificationService() override {
    QDBusConnection::sessionBus().unregisterService(
        QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::sessionBus().unregisterObject(
        QStringLiteral("/org/freedesktop/Notifications"));
  }
  // The body of the first notice whose title starts so; empty when there is none.
  QString body(const QString& titleStart) const {
    for (const auto& [title, body] : shown)
      if (title.startsWith(titleStart)) return body;
    return {};
  }
  QList<QPair<QString, QString>> shown;

 public Q_SLOTS:
  Q_SCRIPTABLE uint Notify(const QString&, uint, const QString&, const QString& summary,
                           const QString& body, const QStringList&, const QVariantMap&, int) {
    shown.append({summary, body});
    return static_cast<uint>(shown.size());
  }
};

// The program as a user's session starts it, with Qt choosing its platform itself.
void startProgram(QProcess& program, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELKIN_PROGRAM), arguments);
}

void stopProgram(QProcess& program) {
  program.terminate();
  if (!program.waitForFinished(5000)) {
    program.kill();
    program.waitForFinished();
  }
}

// What a tray host reads of a registered item, as dbus-send prints it: a property of the item,
// or its menu's rows.
QString askItem(const QString& service, const QStringList& call) {
  QProcess send;
  send.start(QStringLiteral("dbus-send"),
             QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=") + service} +
                 call);
  send.waitForFinished(10000);
  return QString::fromUtf8(send.readAllStandardOutput());
}
QString itemToolTip(const QString& service) {
  return askItem(
      service,
      {QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
       QStringLiteral("string:org.kde.StatusNotifierItem"), QStringLiteral("string:ToolTip")});
}
QString itemMenu(const QString& service) {
  return askItem(service,
                 {QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                  QStringLiteral("int32:0"), QStringLiteral("int32:-1"),
                  QStringLiteral("array:string:label")});
}

// Started without the fake-input grant of its menu entry and with no tray: the program says
// both, naming the fix; a tray that comes up later gets its item, whose menu keeps the problem.
TEST(KWinProgram, WithoutTheGrantOrATrayItSaysSoAndALaterTrayGetsTheItem) {
  NotificationService notices;
  ASSERT_TRUE(notices.start());
  QProcess program;
  startProgram(program, {});
  ASSERT_TRUE(program.waitForStarted());

  EXPECT_TRUE(KWinFixture::waitFor(
      [&] { return !notices.body(QStringLiteral("알림 영역")).isEmpty(); }, kWait))
      << "no notice that there is no tray";
  EXPECT_TRUE(notices.body(QStringLiteral("키와 클릭"))
                  .contains(QStringLiteral("X-KDE-Wayland-Interfaces")))
      << "no notice of the missing grant naming the fix";

  // Without a tray, a second launch is the way to the settings window.
  StackingProbe probe;
  ASSERT_TRUE(probe.start()) << "KWin did not take the test's stacking script";
  const qint64 pid = program.processId();
  QProcess second;
  startProgram(second, {});
  ASSERT_TRUE(second.waitForFinished(kWaitMs));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(probe.waitFor([&] { return probe.window(pid) != nullptr; }, kWaitMs))
      << "a second launch did not open the settings window";

  std::optional<TrayWatcher> tray(std::in_place);
  ASSERT_TRUE(tray->start());
  ASSERT_TRUE(KWinFixture::waitFor([&] { return !tray->items().isEmpty(); }, kWait))
      << "the tray that came later got no item";
  EXPECT_TRUE(itemMenu(tray->items().front())
                  .contains(QStringLiteral("키 입력 불가: 메뉴 항목으로 실행하세요")));

  // The panel restarting: its new tray gets the item again.
  tray.reset();
  tray.emplace();
  ASSERT_TRUE(tray->start());
  EXPECT_TRUE(KWinFixture::waitFor([&] { return !tray->items().isEmpty(); }, kWait))
      << "a tray that restarted got no item";
  EXPECT_EQ(program.state(), QProcess::Running);
  stopProgram(program);
}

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

// With the grant, `--play` works KWin's fake input; meanwhile the item says so, in its tooltip
// and its menu, and stops saying so when the recording has ended.
TEST(KWinPlaying, TheStatusItemSaysARecordingIsPlayingUntilItEnds) {
  TrayWatcher tray;
  ASSERT_TRUE(tray.start());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile recording(folder.filePath(QStringLiteral("moves.jsonl")));
  ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
  // The pointer moved now and 12 s later: long enough to look at the item meanwhile, even on a
  // loaded machine with sanitizers.
  recording.write("{\"t\":0,\"pointer\":[200,200]}\n{\"t\":12,\"pointer\":[260,220]}\n");
  recording.close();

  QProcess program;
  startProgram(program, {QStringLiteral("--play"), recording.fileName(), QStringLiteral("--stay")});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(KWinFixture::waitFor([&] { return !tray.items().isEmpty(); }, kWait))
      << "the program registered no status-bar item";
  const QString item = tray.items().front();
  const QString playing = QStringLiteral("녹화 재생 중");
  EXPECT_TRUE(itemToolTip(item).contains(playing)) << itemToolTip(item).toStdString();
  EXPECT_TRUE(itemMenu(item).contains(playing));

  EXPECT_TRUE(KWinFixture::waitFor([&] { return !itemToolTip(item).contains(playing); }, kWait))
      << "still said to play after the recording ended";
  EXPECT_FALSE(itemMenu(item).contains(playing));
  EXPECT_TRUE(itemToolTip(item).contains(QStringLiteral("Velkin Touch")));
  EXPECT_EQ(program.state(), QProcess::Running);
  stopProgram(program);
}

}  // namespace
}  // namespace vt::test

#include "program_test.moc"
