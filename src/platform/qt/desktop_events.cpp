/*
 * Turns Qt's screen signals and logind's D-Bus signals into calls to the three optional callbacks.
 * The constructor watches every current screen and each one added later, then, when the system bus
 * is connected, subscribes to the manager's PrepareForSleep and to PropertiesChanged on the
 * session object logind reports for this process id. watchesSession_ becomes true only when that
 * last subscription succeeds.
 */
#include "platform/qt/desktop_events.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>

namespace vt {
namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

DesktopEvents::DesktopEvents() {
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  // A new screen gets its own geometry watches before the change is reported.
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    watchScreen(screen);
    screensChanged();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { screensChanged(); });
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { screensChanged(); });

  QDBusConnection bus = QDBusConnection::systemBus();
  // Without a system bus the constructor stops here, leaving only the screen watches.
  if (!bus.isConnected()) return;
  bus.connect(kLogin, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
              SLOT(prepareForSleep(bool)));
  QDBusInterface manager(kLogin, kManagerPath, kManager, bus);
  const QDBusReply<QDBusObjectPath> session =
      manager.call(QStringLiteral("GetSessionByPID"), static_cast<quint32>(getpid()));
  if (!session.isValid()) return;
  watchesSession_ =
      bus.connect(kLogin, session.value().path(), kProperties, QStringLiteral("PropertiesChanged"),
                  this, SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void DesktopEvents::watchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { screensChanged(); });
  connect(screen, &QScreen::availableGeometryChanged, this, [this] { screensChanged(); });
}

void DesktopEvents::screensChanged() {
  if (onScreensChanged) onScreensChanged();
}

void DesktopEvents::prepareForSleep(bool sleeping) {
  // PrepareForSleep carries true before sleeping and false after resuming; only the resume is
  // reported.
  if (!sleeping && onWake) onWake();
}

void DesktopEvents::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList&) {
  // Only the Session interface counts, and only "Active" turning true is reported; a session going
  // inactive calls nothing.
  if (interface != kSession) return;
  const auto active = changed.find(QStringLiteral("Active"));
  if (active != changed.end() && active->toBool() && onSessionActive) onSessionActive();
}

}  // namespace vt
