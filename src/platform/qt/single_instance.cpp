#include "platform/qt/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <optional>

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

// The socket address of `path`, or nothing when the path is too long for one.
std::optional<sockaddr_un> addressOf(const QByteArray& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
    return std::nullopt;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return address;
}

// How long a blocking send (connecting included) on `socket` may wait.
void limitSending(int socket, int milliseconds) {
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
}

QString lastError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, int lockWaitMs, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), lockWaitMs_(lockWaitMs) {}

SingleInstance::~SingleInstance() {
  for (auto& [socket, caller] : callers_) ::close(socket);
  incoming_.reset();
  if (listener_ >= 0) {
    ::close(listener_);
    ::unlink(QFile::encodeName(path_).constData());  // the next copy starts clean
  }
}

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
  // If listening fails the program still runs, only without the second-launch hand-over.
  if (!listen())
    problem_ = QStringLiteral(
                   "cannot listen on %1 (%2); running without the second-launch "
                   "hand-over")
                   .arg(path_, lastError());
  return Claim::first;
}

bool SingleInstance::sendTo(const QByteArray& request) {
  const auto address = addressOf(QFile::encodeName(path_));
  if (!address) return false;
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  limitSending(socket, kConnectTimeoutMs);
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    ::close(socket);
    return false;
  }
  limitSending(socket, kWriteTimeoutMs);
  const QByteArray line = request + '\n';
  // Once connected, the running copy has the request as far as this launch can tell, as before.
  (void)::send(socket, line.constData(), static_cast<std::size_t>(line.size()), MSG_NOSIGNAL);
  ::close(socket);
  return true;
}

bool SingleInstance::listen() {
  const QByteArray path = QFile::encodeName(path_);
  const auto address = addressOf(path);
  if (!address) {
    errno = ENAMETOOLONG;
    return false;
  }
  ::unlink(path.constData());  // a socket left behind by a copy that crashed
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket < 0) return false;
  // The folder is the user's alone, so nobody reaches the socket before it is made the user's
  // alone too.
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
      ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket, SOMAXCONN) != 0) {
    const int error = errno;
    ::close(socket);
    errno = error;
    return false;
  }
  listener_ = socket;
  incoming_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
  connect(incoming_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
  return true;
}

void SingleInstance::accept() {
  int socket = -1;
  while ((socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
    Caller& caller = callers_[socket];
    caller.readable = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connect(caller.readable.get(), &QSocketNotifier::activated, this,
            [this, socket] { read(socket); });
  }
}

void SingleInstance::read(int socket) {
  auto found = callers_.find(socket);
  if (found == callers_.end()) return;
  QByteArray& received = found->second.received;
  char buffer[kLongestRequest];
  ssize_t count = 0;
  while ((count = ::recv(socket, buffer, sizeof(buffer), 0)) > 0)
    received.append(buffer, static_cast<qsizetype>(count));
  for (qsizetype end = received.indexOf('\n'); end >= 0; end = received.indexOf('\n')) {
    const QByteArray line = received.left(end).trimmed();
    received.remove(0, end + 1);
    if (onRequest && !line.isEmpty() && line.size() < kLongestRequest) onRequest(line);
  }
  // Ended, failed, or more than a request without its end: not from us, or done.
  const bool ended = count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
  if (ended || received.size() > kLongestRequest) {
    callers_.erase(found);  // the watch goes before the socket it watches
    ::close(socket);
  }
}

}  // namespace vt
