#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <functional>

namespace vt {

// Watches for a tray that can show a status item: a StatusNotifierItem host on the session bus
// (the org.kde.StatusNotifierWatcher name with a host registered), or on X11 an XEmbed system
// tray (the owner of the _NET_SYSTEM_TRAY_S0 selection). Panels often come up after the
// programs of a login, and a status item made before any tray exists never reaches one that
// comes later, so the item is made only once this says one is there.
//
// The bus is asked without waiting; the X selection's owner (a single round trip) at the start
// and whenever a tray announces itself on the root window. Nothing is polled: a program waiting
// for a tray wakes only when something happens. Main thread.
class TrayHosts : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit TrayHosts(QDBusConnection bus = QDBusConnection::sessionBus());
  ~TrayHosts() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // Starts looking; `onFound` runs once, on the main thread, when a tray is first seen.
  void watch(std::function<void()> onFound);
  bool found() const { return found_; }

 private slots:
  void askWatcher();

 private:
  void checkXEmbed();
  void foundOne();

  QDBusConnection bus_;
  QDBusServiceWatcher serviceWatcher_;
  bool filtering_ = false;
  std::function<void()> onFound_;
  bool found_ = false;
};

}  // namespace vt
