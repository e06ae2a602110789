#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vt {

// Keeps the program to one running copy per user. The first copy listens on a local socket in
// the user's runtime folder; a later launch finds it, passes it a one-line request and quits.
class SingleInstance : public QObject {
 public:
  // What a later launch asks of the running copy.
  static constexpr const char* kOpenSettings = "settings";

  explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this is the first copy, which then listens for requests. False when another copy
  // runs; `request` has then been handed to it.
  bool claim(const QByteArray& request);

  // Called on the main thread with each request a later launch sends.
  std::function<void(const QByteArray& request)> onRequest;

  // "<runtime folder>/velkintouch.socket": the user's own runtime folder, which no other user
  // can write to.
  static QString defaultSocketPath();

 private:
  bool sendTo(const QByteArray& request);
  void accept();

  QString path_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vt
