#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vt {

// Keeps the program to one running copy per user. The first copy listens on a local socket in
// a folder only the user can reach; a later launch finds it, passes it a one-line request and
// quits.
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
  bool isListening() const { return server_ && server_->isListening(); }

  // Called on the main thread with each request a later launch sends.
  std::function<void(const QByteArray& request)> onRequest;

  // "velkintouch.socket" in $XDG_RUNTIME_DIR, or else in "velkintouch-<user id>" in the
  // temporary folder.
  static QString defaultSocketPath();

 private:
  bool sendTo(const QByteArray& request);
  void accept();

  QString path_;
  int lockWaitMs_;
  QString problem_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vt
