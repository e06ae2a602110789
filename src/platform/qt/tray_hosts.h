#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QTimer>
#include <functional>

namespace vt {

// Watches for a tray that can show a status item: a StatusNotifierItem host on the session bus
// (the org.kde.StatusNotifierWatcher name with a host registered), or on X11 an XEmbed system
// tray (the owner of the _NET_SYSTEM_TRAY_S0 selection). Panels often come up after the
// programs of a login, and a status item made before any tray exists never reaches one that
// comes later, so the item is made only once this says one is there.
//
// The bus is asked without waiting; the X selection, a single round trip, is looked at once a
// second while no tray is known. Main thread.
class TrayHosts : public QObject {
  Q_OBJECT

 public:
  static constexpr int kXEmbedCheckMs = 1000;

  explicit TrayHosts(QDBusConnection bus = QDBusConnection::sessionBus());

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
  QTimer xembedTimer_;
  std::function<void()> onFound_;
  bool found_ = false;
};

}  // namespace vt
