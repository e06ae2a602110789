#include "platform/qt/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>
#include <cstring>

namespace vt {
namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 1000;
// A request is one short line; anything longer is not from us.
constexpr qint64 kLongestRequest = 256;

// Makes `folder` if it is missing, then checks that it is a folder of this user's that nobody
// else may enter; the reason when it is not.
QString makePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
    return QStringLiteral("cannot make the folder %1 (%2)")
        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0)
    return QStringLiteral("cannot read the folder %1 (%2)")
        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISDIR(info.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
  if (info.st_uid != ::geteuid())
    return QStringLiteral("the folder %1 belongs to another user").arg(folder);
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return QStringLiteral("the folder %1 is open to other users (mode %2, not 700)")
        .arg(folder)
        .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
  return {};
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, int lockWaitMs, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), lockWaitMs_(lockWaitMs) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  const QString folder =
      !runtime.isEmpty() ? runtime
                         : QDir::tempPath() + QStringLiteral("/velkintouch-%1").arg(::geteuid());
  return folder + QStringLiteral("/velkintouch.socket");
}

SingleInstance::Claim SingleInstance::claim(const QByteArray& request) {
  const QString folder = QFileInfo(path_).absolutePath();
  if (QString why = makePrivateFolder(folder); !why.isEmpty()) {
    problem_ = QStringLiteral("%1; running without the second-launch hand-over").arg(why);
    return Claim::first;
  }
  // Two copies started at once must not both decide they are first and remove each other's
  // socket.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  if (!lock.tryLock(lockWaitMs_)) {
    problem_ = QStringLiteral(
                   "another copy has held %1 for %2 s without starting; quit it, or remove the "
                   "file if no copy is running")
                   .arg(lock.fileName())
                   .arg(lockWaitMs_ / 1000.0);
    return Claim::busy;
  }
  if (sendTo(request)) return Claim::handedOver;
  QLocalServer::removeServer(path_);  // a socket left behind by a copy that crashed
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
  // If listening fails the program still runs, only without the second-launch hand-over.
  if (!server_->listen(path_))
    problem_ = QStringLiteral(
                   "cannot listen on %1 (%2); running without the second-launch "
                   "hand-over")
                   .arg(path_, server_->errorString());
  return Claim::first;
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
