#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace vt {

// Keeps the program to one running copy per user. The first copy listens on a local socket in
// a folder only the user can reach; a later launch finds it, passes it a one-line request and
// quits. The socket is a plain Unix socket watched by the event loop (no network module needed).
//
// The folder must be the user's own with no access for anyone else (mode 0700): a socket or a
// lock another user placed could otherwise answer for the program or keep it from starting. A
// missing folder is made so; one that is someone else's, open to others or a symbolic link is
// refused, and the program then runs without the hand-over and says why (`problem`).
class SingleInstance : public QObject {
 public:
  // What a later launch asks of the running copy.
  static constexpr const char* kOpenSettings = "settings";
  // How long a launch waits for another copy that is starting at the same moment.
  static constexpr int kLockWaitMs = 3000;

  enum class Claim {
    first,       // this copy runs (and listens, unless `problem` says otherwise)
    handedOver,  // another copy runs and has the request: this one quits
    busy,        // the lock stayed taken: this one quits with `problem`
  };

  explicit SingleInstance(QString socketPath = defaultSocketPath(), int lockWaitMs = kLockWaitMs,
                          QObject* parent = nullptr);
  ~SingleInstance() override;

  Claim claim(const QByteArray& request);
  // Why the hand-over is off or the claim failed, for the user; empty when all is well.
  const QString& problem() const { return problem_; }
  bool isListening() const { return listener_ >= 0; }

  // Called on the main thread with each request a later launch sends.
  std::function<void(const QByteArray& request)> onRequest;

  // "velkintouch.socket" in $XDG_RUNTIME_DIR, or else in "velkintouch-<user id>" in the
  // temporary folder.
  static QString defaultSocketPath();

 private:
  // A connection a later launch made: what it sent so far, and the watch on it.
  struct Caller {
    std::unique_ptr<QSocketNotifier> readable;
    QByteArray received;
  };

  bool sendTo(const QByteArray& request);
  bool listen();
  void accept();
  void read(int socket);

  QString path_;
  int lockWaitMs_;
  QString problem_;
  int listener_ = -1;
  std::unique_ptr<QSocketNotifier> incoming_;
  std::map<int, Caller> callers_;
};

}  // namespace vt
