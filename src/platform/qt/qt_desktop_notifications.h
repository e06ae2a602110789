#pragma once

#include <QDBusConnection>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop_notifications.h"
#include "platform/qt/desktop_events.h"

namespace vt {

// The desktop session's notifications (wake, session active, screens, through `DesktopEvents`)
// and notification bubbles through the desktop's notification service on the session bus.
//
// Minimal window managers and fresh sessions have no such service, and a service may refuse a
// call: a bubble that was not delivered goes to `undelivered`, which shows it in the program's
// own window, so no notice is ever lost. The call is asynchronous: the main thread never waits
// for the bus, and the answer (or its absence after `kReplyTimeoutMs`) decides.
class QtDesktopNotifications : public DesktopNotifications {
 public:
  static constexpr int kReplyTimeoutMs = 5000;
  using Undelivered = std::function<void(const std::string& title, const std::string& body)>;

  explicit QtDesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus());

  void observe(DesktopNotification notification, std::function<void()> handler) override;
  void show(const std::string& title, const std::string& body) override;

  // Where a bubble the service did not take goes; without it, nowhere (the caller logs as well).
  Undelivered undelivered;

 private:
  void send(DesktopNotification notification);
  void notDelivered(const std::string& title, const std::string& body);

  QDBusConnection bus_;
  DesktopEvents events_;
  std::map<DesktopNotification, std::vector<std::function<void()>>> handlers_;
};

}  // namespace vt
