#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "platform/geometry.h"

namespace vt::test {

// KWin's whole stacking order, bottom to top, as a script of the test's own inside KWin reports it
// about twenty times a second: unlike the program's script, it lists every window (on-screen
// displays too) with the properties that tell how KWin treats it. It also closes windows for the
// test, as a user would with the title bar's close button.
class StackingProbe : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.velkintouch.TestStacking")

 public:
  struct Window {
    qint64 pid = 0;
    QString caption;
    Rect frame;
    bool onScreenDisplay = false;
    bool skipTaskbar = false;
    bool skipSwitcher = false;
    bool fullScreen = false;
  };
  std::vector<Window> windows;  // bottom to top
  qint64 activePid = 0;

  StackingProbe() = default;
  ~StackingProbe() override;
  // Loads the script into the session's KWin; whether KWin took it.
  bool start();
  // Waits for a report for which `done` holds, up to `milliseconds`.
  bool waitFor(const std::function<bool()>& done, int milliseconds);
  // Asks KWin to close the windows of `pid`.
  void close(qint64 pid) { closing_ = pid; }

  // The place of the topmost window of `pid` in the stacking order (-1 when none).
  int place(qint64 pid) const;
  const Window* window(qint64 pid) const;

 Q_SIGNALS:
  void reported();

 public Q_SLOTS:
  // The script's report; the answer is the pid whose windows it closes (0 for none).
  Q_SCRIPTABLE qint64 stacking(const QString& json);

 private:
  QTemporaryDir folder_;
  qint64 closing_ = 0;
};

}  // namespace vt::test
