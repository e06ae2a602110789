#pragma once

#include <QObject>
#include <functional>

class QScreen;

namespace vt {

// What the desktop session tells the program, on the main thread: the computer woke from sleep
// (logind's PrepareForSleep ending), the user's session became active again (logind's session
// "Active" turning true, as after switching users back), and the displays changed (a screen
// added, removed, moved or resized, or another made primary). Without a system bus (or outside a
// login session) only the display changes are told.
class DesktopEvents : public QObject {
  Q_OBJECT

 public:
  DesktopEvents();

  std::function<void()> onWake;
  std::function<void()> onSessionActive;
  std::function<void()> onScreensChanged;

  // Whether logind's signals are being listened to.
  bool watchesSession() const { return watchesSession_; }

 private slots:
  void prepareForSleep(bool sleeping);
  void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                const QStringList& invalidated);

 private:
  void watchScreen(QScreen* screen);
  void screensChanged();

  bool watchesSession_ = false;
};

}  // namespace vt
