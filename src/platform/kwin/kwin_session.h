#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/kwin/kwin_state.h"

namespace vt {

// The program's script inside KWin and the D-Bus object it reports to (main thread).
//
// KWin runs scripts but offers them no way to be called, so the script does all the calling:
// "report" with a snapshot whenever a window, the active window or the screens change,
// "pointer" whenever the pointer moves, and "next" for the commands waiting for it. The last is
// answered at once when commands wait, else held open until `send` queues one (or, with nothing
// to do, after 20 s, well inside the bus's call timeout), so KWin is neither polled nor kept
// waiting. Calls from anyone but KWin are refused.
//
// The script reports none of the program's own windows (by process id), so none is ever the
// window under the pointer; it keeps the window-mode surface above everything while KWin shows
// it and activates the window that was active before once it goes.
//
// The script is written into a private folder and loaded under the plugin name "velkintouch",
// first unloading one a previous run left behind. KWin reads the file when it starts the script,
// so the folder goes as soon as the script has reported (or failed to): a run that is killed
// leaves no file behind. The destructor tells the script to stop and unloads it.
class KWinSession : public QObject, protected QDBusContext, public KWinConnection {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.velkintouch.KWinBridge")

 public:
  static constexpr const char* kPluginName = "velkintouch";
  static constexpr const char* kObjectPath = "/VelkinTouch/KWin";
  // The title of the program's window-mode surface, by which the script knows it (with the
  // program's process id): kept above every window and over every screen while it is shown.
  static constexpr const char* kSurfaceTitle = "VelkinTouch 창 모드";

  // Whether the session bus has KWin on it.
  static bool kwinRunning();
  // Loads the script into the session's KWin and waits up to `wait` for its first snapshot;
  // null, with `failure` saying why, when there is no KWin or the script does not report.
  static std::unique_ptr<KWinSession> start(std::chrono::milliseconds wait, std::string* failure);
  ~KWinSession() override;

  const KWinState& state() const override { return state_; }
  void send(const std::string& command) override;
  void expectFrame(const std::string& id, const Rect& frame) override;

  // Runs the event loop until `done` holds or `wait` has passed; whether it held.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds wait);

  // Called after every snapshot and pointer report.
  std::function<void()> onChange;

 Q_SIGNALS:
  // After every snapshot and pointer report (not exported on the bus).
  void changed();

 public Q_SLOTS:
  Q_SCRIPTABLE void report(const QString& snapshot);
  Q_SCRIPTABLE void pointer(const QString& position);
  Q_SCRIPTABLE QString next();

 private:
  KWinSession();
  bool fromKWin();
  void answer(QDBusMessage call);
  void applyExpected();

  QString kwinOwner_;
  KWinState received_;  // as KWin last said
  KWinState state_;     // the same with the frames written since
  bool reported_ = false;
  std::deque<std::string> queue_;
  std::optional<QDBusMessage> waiting_;
  QTimer keepAlive_;
  unsigned long long nextSeq_ = 1;
  struct Expected {
    Rect frame;
    unsigned long long seq;                                    // the batch that carries the write
    std::optional<std::chrono::steady_clock::time_point> ran;  // first report after it ran
  };
  std::map<std::string, Expected> expected_;
};

}  // namespace vt
