#include "platform/qt/qt_desktop_notifications.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace vt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// A session bus of the test's own, so no desktop's notification service takes part.
class PrivateBus {
 public:
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) return;
    while (address_.isEmpty() && daemon_.waitForReadyRead(5000))
      address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    if (!daemon_.waitForFinished(2000)) daemon_.kill();
    daemon_.waitForFinished(2000);
  }
  // A connection of its own to the bus, as another process would have.
  QDBusConnection connect(const QString& name) {
    names_ << name;
    return QDBusConnection::connectToBus(address_, name);
  }
  bool isRunning() const { return !address_.isEmpty(); }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// The desktop's notification service: answers Notify with an id, or refuses it.
class FakeNotifications : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QStringLiteral("Notify")) return false;
    ++calls;
    connection.send(
        refuse ? message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"))
               : message.createReply(QVariantList{1u}));
    return true;
  }
  std::atomic<bool> refuse{false};
  std::atomic<int> calls{0};
};

using Shown = std::vector<std::pair<std::string, std::string>>;

// What the service took stays with it; what it refused, or could not take because nobody owns
// its name, or because there is no bus at all, comes to the program's own window, once each.
TEST(DesktopNotifications, WhatTheServiceDidNotTakeGoesToTheProgramsOwnNotice) {
  PrivateBus bus;
  ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
  QDBusConnection service = bus.connect(QStringLiteral("service"));
  FakeNotifications fake;
  ASSERT_TRUE(service.registerVirtualObject(kPath, &fake));
  ASSERT_TRUE(service.registerService(kService));

  QtDesktopNotifications notifications(bus.connect(QStringLiteral("program")));
  Shown undelivered;
  notifications.undelivered = [&](const std::string& title, const std::string& body) {
    undelivered.emplace_back(title, body);
  };

  notifications.show("taken", "by the service");
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls == 1; }, 5000));
  fake.refuse = true;
  notifications.show("refused", "by the service");
  // Replies come in order: the refusal's arrival means the first answer was read too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !undelivered.empty(); }, 5000));
  EXPECT_EQ(undelivered, (Shown{{"refused", "by the service"}}));

  service.unregisterService(kService);
  notifications.show("앱을 찾을 수 없습니다", "계산기");
  ASSERT_TRUE(QTest::qWaitFor([&] { return undelivered.size() == 2; }, 5000));
  EXPECT_EQ(undelivered.back(),
            (std::pair<std::string, std::string>{"앱을 찾을 수 없습니다", "계산기"}));
  EXPECT_EQ(fake.calls, 2);
  service.unregisterObject(kPath);

  QtDesktopNotifications noBus(QDBusConnection(QStringLiteral("never connected")));
  Shown offline;
  noBus.undelivered = [&](const std::string& title, const std::string& body) {
    offline.emplace_back(title, body);
  };
  noBus.show("트랙패드를 쓸 수 없습니다", "input 그룹");
  EXPECT_EQ(offline, (Shown{{"트랙패드를 쓸 수 없습니다", "input 그룹"}}));
}

}  // namespace
}  // namespace vt
