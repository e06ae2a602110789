/*
 * Runs each KWin test against its own KWin session, started in SetUp and dropped in TearDown after
 * every client process is killed. openWindow starts a Qt client on Wayland per window and pushes
 * its process and an empty output buffer together, so clients[i] and outputs[i] always belong to
 * the i-th window started. Questions to KWin go over the session D-Bus. The waiting helpers turn a
 * Qt event loop in 20 ms steps until a condition holds or the wait runs out.
 */
#include "kwin/kwin_fixture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace vt::test {

void KWinFixture::SetUp() {
  std::string failure;
  session = KWinSession::start(kWait, &failure);
  ASSERT_TRUE(session) << failure;
}

void KWinFixture::TearDown() {
  // Each client gets at most 2 s to finish after the kill before the session goes.
  for (auto& client : clients) {
    client->kill();
    client->waitForFinished(2000);
  }
  session.reset();
}

std::string KWinFixture::openWindow(const std::string& title, const char* program) {
  auto client = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  client->setProcessEnvironment(environment);
  // A client that fails to start returns an empty id and is not stored, so the indices of later
  // clients do not shift; one that starts but whose window never shows up within kWait stays
  // stored and still returns an empty id.
  client->start(QString::fromLocal8Bit(program), {QString::fromStdString(title)});
  if (!client->waitForStarted(int(kWait.count()))) return {};
  clients.push_back(std::move(client));
  outputs.emplace_back();
  std::string id;
  session->waitUntil(
      [&] {
        for (const KWinWindow& window : session->state().windows)
          if (window.caption == title) id = window.id;
        return !id.empty();
      },
      kWait);
  return id;
}

QDBusMessage KWinFixture::callKWin(const QString& path, const QString& interface,
                                   const QString& method, const QVariantList& arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), path, interface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call);
}

// An invalid reply, such as an error for an unknown id, gives an empty map, so predicates read
// every key as its default (false, 0).
QVariantMap KWinFixture::windowInfo(const std::string& id) {
  QDBusReply<QVariantMap> reply =
      callKWin(QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
               QStringLiteral("getWindowInfo"), {QString::fromStdString(id)});
  return reply.isValid() ? reply.value() : QVariantMap();
}

bool KWinFixture::waitForInfo(const std::string& id,
                              const std::function<bool(const QVariantMap&)>& done) {
  // KWin's answer changes with its own work, which the script reports: each report is a moment
  // to ask again, and the bounded wait ends the test when the change never comes.
  return session->waitUntil([&] { return done(windowInfo(id)); }, kWait);
}

// readAllStandardOutput drains the pipe, so the text is added to outputs[index] to keep what
// earlier calls read; an index past the clients gives an empty string.
std::string KWinFixture::output(std::size_t index) {
  if (index >= clients.size()) return {};
  outputs[index] += clients[index]->readAllStandardOutput().toStdString();
  return outputs[index];
}

// The timer quits the loop every 20 ms, so done is checked again even when no event arrives; the
// deadline is only checked between turns, so a wait can run over by about one turn, and an already
// true condition returns at once.
bool KWinFixture::waitFor(const std::function<bool()>& done, std::chrono::milliseconds wait) {
  QEventLoop loop;
  QTimer turn;
  QObject::connect(&turn, &QTimer::timeout, &loop, &QEventLoop::quit);
  turn.start(20);
  QDeadlineTimer deadline(wait.count());
  while (!done()) {
    if (deadline.hasExpired()) return false;
    loop.exec();
  }
  return true;
}

bool KWinFixture::waitForOutput(std::size_t index, const std::string& text) {
  // The client's output arrives on its own pipe; it is read at each turn of the event loop.
  return waitFor([&] { return output(index).find(text) != std::string::npos; });
}

// Missing keys read as 0.
Rect KWinFixture::frameOf(const QVariantMap& info) {
  return {{info.value(QStringLiteral("x")).toDouble(), info.value(QStringLiteral("y")).toDouble()},
          {info.value(QStringLiteral("width")).toDouble(),
           info.value(QStringLiteral("height")).toDouble()}};
}

}  // namespace vt::test
