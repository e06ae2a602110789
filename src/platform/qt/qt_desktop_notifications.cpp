/*
 * Fans the DesktopEvents callbacks out to handlers observed per notification kind, and posts
 * notification bubbles over D-Bus. Each of the three events_ callbacks calls send, which runs that
 * kind's handlers in the order they were observed. show sends an asynchronous Notify call and
 * hands the bubble to undelivered when the bus is not connected or the reply is an error.
 */
#include "platform/qt/qt_desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace vt {

QtDesktopNotifications::QtDesktopNotifications(QDBusConnection bus) : bus_(std::move(bus)) {
  events_.onWake = [this] { send(DesktopNotification::didWake); };
  events_.onSessionActive = [this] { send(DesktopNotification::sessionDidBecomeActive); };
  events_.onScreensChanged = [this] { send(DesktopNotification::screensDidChange); };
}

void QtDesktopNotifications::observe(DesktopNotification notification,
                                     std::function<void()> handler) {
  // Handlers are only added here; the same handler observed twice runs twice.
  handlers_[notification].push_back(std::move(handler));
}

void QtDesktopNotifications::show(const std::string& title, const std::string& body) {
  if (!bus_.isConnected()) {
    notDelivered(title, body);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Notify's arguments in order: application name, replaces id 0 (a new bubble), icon name,
  // summary, body, no actions, no hints, and expire timeout -1 (the server's default).
  call << QStringLiteral("Velkin Touch") << 0u << QStringLiteral("velkintouch")
       << QString::fromStdString(title) << QString::fromStdString(body) << QStringList()
       << QVariantMap() << -1;
  // No owner of the name is an error reply too, from the bus itself, at once.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReplyTimeoutMs), &events_);
  // The watcher, a child of events_, deletes itself after the reply; title and body are captured
  // by value because show's arguments do not outlive the call.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &events_,
                   [this, watcher, title, body] {
                     watcher->deleteLater();
                     if (watcher->isError()) notDelivered(title, body);
                   });
}

void QtDesktopNotifications::notDelivered(const std::string& title, const std::string& body) {
  if (undelivered) undelivered(title, body);
}

void QtDesktopNotifications::send(DesktopNotification notification) {
  // operator[] makes an empty list for a kind nobody observes, so nothing runs.
  for (const auto& handler : handlers_[notification]) handler();
}

}  // namespace vt
