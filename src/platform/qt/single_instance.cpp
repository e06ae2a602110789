#include "platform/qt/single_instance.h"

#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace vt {
namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
// A request is one short line; anything longer is not from us.
constexpr qint64 kLongestRequest = 256;

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  return folder + QStringLiteral("/velkintouch.socket");
}

bool SingleInstance::claim(const QByteArray& request) {
  // Two copies started at once must not both decide they are first and remove each other's
  // socket.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  lock.lock();
  if (sendTo(request)) return false;
  QLocalServer::removeServer(path_);  // a socket left behind by a copy that crashed
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
  // If listening fails the program still runs, only without the second-launch hand-over.
  server_->listen(path_);
  return true;
}

bool SingleInstance::sendTo(const QByteArray& request) {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(request + '\n');
  socket.waitForBytesWritten(kWriteTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kLongestRequest).trimmed();
        if (onRequest && !line.isEmpty()) onRequest(line);
      }
      if (socket->bytesAvailable() > kLongestRequest) socket->abort();
    });
  }
}

}  // namespace vt
