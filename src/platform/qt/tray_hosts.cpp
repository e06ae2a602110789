/*
 * Reports the first tray that can show a status item, found by either of two routes that both end
 * in foundOne. The bus route sends an asynchronous Properties.Get for
 * IsStatusNotifierHostRegistered at the start, when the watcher name registers, and when the
 * watcher announces a host. The X11 route checks the tray selection's owner at the start and after
 * each tray manager message the native filter sees. foundOne acts only once: it removes the
 * filter, stops the service watch and runs onFound. The application object must exist before watch
 * is called.
 */
#include "platform/qt/tray_hosts.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

#include "platform/qt/x11_desktop.h"

namespace vt {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kBusTimeoutMs = 5000;

}  // namespace

TrayHosts::TrayHosts(QDBusConnection bus) : bus_(std::move(bus)) {}

TrayHosts::~TrayHosts() {
  // The filter is removed only if it was installed and the application object still exists.
  if (filtering_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayHosts::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Checked on the next turn: the event is Qt's to handle first.
  if (!found_ && eventType == "xcb_generic_event_t" && x11::isSystemTrayManagerMessage(message))
    QMetaObject::invokeMethod(
        this, [this] { checkXEmbed(); }, Qt::QueuedConnection);
  // Returning false lets Qt go on handling the event.
  return false;
}

void TrayHosts::watch(std::function<void()> onFound) {
  onFound_ = std::move(onFound);
  // Without a bus connection, only the X11 route is used.
  if (bus_.isConnected()) {
    serviceWatcher_.setConnection(bus_);
    serviceWatcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    serviceWatcher_.addWatchedService(kWatcherService);
    connect(&serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { askWatcher(); });
    // The watcher can be there before the panel that hosts the items.
    bus_.connect(kWatcherService, kWatcherPath, kWatcherService,
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(askWatcher()));
    askWatcher();
  }
  if (x11::watchSystemTrayManager()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
  }
  // This checks at the start for a tray whose owner existed before the filter was installed.
  checkXEmbed();
}

void TrayHosts::askWatcher() {
  if (found_) return;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, kBusTimeoutMs), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending] {
    // deleteLater is used because the watcher is still emitting finished when this runs.
    pending->deleteLater();
    const QDBusMessage reply = pending->reply();
    // An error reply or empty arguments count as no host yet, and a later registration or host
    // signal asks again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    if (reply.arguments().front().value<QDBusVariant>().variant().toBool()) foundOne();
  });
}

void TrayHosts::checkXEmbed() {
  if (!found_ && x11::systemTrayOwned().value_or(false)) foundOne();
}

void TrayHosts::foundOne() {
  // Both routes may report a tray, but only the first report counts.
  if (found_) return;
  found_ = true;
  if (filtering_) QCoreApplication::instance()->removeNativeEventFilter(this);
  filtering_ = false;
  serviceWatcher_.removeWatchedService(kWatcherService);
  if (onFound_) onFound_();
}

}  // namespace vt
