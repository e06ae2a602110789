/*
 * Connects the program to its script in KWin over the session bus. start writes the script with
 * this connection's bus name, the process id and the surface title filled in, loads it, and runs a
 * nested event loop until the first report arrives. After that KWin calls the exported slots:
 * report and pointer refresh received_ and state_, and next is held as a delayed reply until send
 * queues commands or the keep-alive timer fires. Each reply is a numbered batch, and expectFrame
 * ties a written frame to that number so that state_ shows the frame until a snapshot proves the
 * write ran.
 */
#include "platform/kwin/kwin_session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

// The script is a resource of this static library, which the linker would otherwise leave out.
static void loadKWinResources() {
  Q_INIT_RESOURCE(kwin);
}

namespace vt {
namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
// An open "next" is answered empty after this long: the bus ends a call after 25 s.
constexpr int kKeepAliveMs = 20000;
// How long a frame written stands against KWin's reports that still show another one.
constexpr std::chrono::milliseconds kClientAnswerWait{500};

// A blocking call on KWin's scripting object that waits up to 5 s; each caller reads the reply
// type itself, and some callers ignore it.
QDBusMessage scripting(const QString& method, const QVariantList& arguments) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kKWinService, kScriptingPath, kScriptingInterface, method);
  call.setArguments(arguments);
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// Returns empty when the resource cannot be opened, and start reports that as a script that could
// not be written.
QString scriptText(const QString& service) {
  loadKWinResources();
  QFile file(QStringLiteral(":/velkintouch/kwin_script.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  // A bus name holds only letters, digits, '.', '_', '-' and ':', nothing that ends a string;
  // the title is the program's own constant, without quotes either.
  return text.replace(QStringLiteral("@SERVICE@"), service)
      .replace(QStringLiteral("@PID@"), QString::number(QCoreApplication::applicationPid()))
      .replace(QStringLiteral("@SURFACE@"), QString::fromUtf8(KWinSession::kSurfaceTitle));
}

}  // namespace

// The timer is single-shot and is restarted by each poll that is held, so a poll left alone for 20
// s is answered with an empty batch.
KWinSession::KWinSession() {
  keepAlive_.setSingleShot(true);
  keepAlive_.setInterval(kKeepAliveMs);
  connect(&keepAlive_, &QTimer::timeout, this, [this] {
    if (waiting_) answer(*std::exchange(waiting_, std::nullopt));
  });
}

bool KWinSession::kwinRunning() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface()->isServiceRegistered(kKWinService).value();
}

std::unique_ptr<KWinSession> KWinSession::start(std::chrono::milliseconds wait,
                                                std::string* failure) {
  auto fail = [failure](const std::string& why) {
    if (failure) *failure = why;
    return nullptr;
  };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return fail("no session bus");
  // The owner's unique name is kept so that fromKWin accepts calls only from this KWin's
  // connection; a restarted KWin has another name.
  QDBusReply<QString> owner = bus.interface()->serviceOwner(kKWinService);
  if (!owner.isValid() || owner.value().isEmpty()) return fail("KWin is not on the session bus");

  // Any failure from here on destroys the session, and its destructor unloads the plugin name and
  // unregisters the object.
  std::unique_ptr<KWinSession> session(new KWinSession());
  session->kwinOwner_ = owner.value();
  // Needed only until KWin has read the script, which it does before the first report.
  QTemporaryDir folder;
  if (!folder.isValid()) return fail("no private folder for the KWin script");
  // The object is registered before the script loads so that the first report has somewhere to
  // arrive; only the Q_SCRIPTABLE slots are exported.
  if (!bus.registerObject(QString::fromLatin1(kObjectPath), session.get(),
                          QDBusConnection::ExportScriptableSlots))
    return fail("the D-Bus object for KWin could not be registered");

  const QString path = folder.filePath(QStringLiteral("velkintouch.js"));
  QFile file(path);
  const QString text = scriptText(bus.baseService());
  if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
      file.write(text.toUtf8()) < 0 || !file.flush())
    return fail("the KWin script could not be written");
  file.close();

  const QString plugin = QString::fromLatin1(kPluginName);
  QDBusMessage loaded = scripting(QStringLiteral("isScriptLoaded"), {plugin});
  if (loaded.type() == QDBusMessage::ReplyMessage && !loaded.arguments().isEmpty() &&
      loaded.arguments().front().toBool())
    scripting(QStringLiteral("unloadScript"), {plugin});
  QDBusMessage id = scripting(QStringLiteral("loadScript"), {path, plugin});
  // loadScript answers with a script id. A negative id, an error or an empty reply all count as
  // failure, and the bus error message is passed on, which is empty for a negative id.
  if (id.type() != QDBusMessage::ReplyMessage || id.arguments().isEmpty() ||
      id.arguments().front().toInt() < 0)
    return fail("KWin did not load the script: " + id.errorMessage().toStdString());
  scripting(QStringLiteral("start"), {});
  KWinSession* raw = session.get();
  if (!session->waitUntil([raw] { return raw->reported_; }, wait))
    return fail("the KWin script did not report");
  return session;
}

// The queue is cleared so that quit is the only command left, and it goes out at once only when
// the script has a poll held open.
KWinSession::~KWinSession() {
  queue_.clear();
  queue_.push_back(kwincommand::quit());
  if (waiting_) answer(*std::exchange(waiting_, std::nullopt));
  if (kwinRunning()) scripting(QStringLiteral("unloadScript"), {QString::fromLatin1(kPluginName)});
  QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kObjectPath));
}

bool KWinSession::fromKWin() {
  // The refusal is sent as this call's error reply, so whatever value the slot returns afterwards
  // is not used.
  if (message().service() == kwinOwner_) return true;
  sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only KWin reports here"));
  return false;
}

void KWinSession::report(const QString& snapshot) {
  if (!fromKWin()) return;
  auto parsed = parseKWinState(snapshot.toStdString());
  // A snapshot that does not parse leaves both states untouched and does not set reported_, so
  // start keeps waiting.
  if (!parsed) return;
  received_ = std::move(*parsed);
  reported_ = true;
  // A Wayland window takes a new size only when its client has drawn it, so the snapshot made
  // right after the write may still show the old frame: the written one stands until KWin shows
  // it, or, for a client that will not take it, for a moment after the write ran.
  const auto now = std::chrono::steady_clock::now();
  // Suppose a frame was written when nextSeq_ was 7. A snapshot with seq 6 keeps it, and the first
  // snapshot with seq 7 or more stamps ran. Any later report drops the frame once the window is
  // gone or shows that frame, or once the report comes more than 500 ms after the stamp.
  for (auto it = expected_.begin(); it != expected_.end();) {
    Expected& expected = it->second;
    const KWinWindow* window = received_.window(it->first);
    bool settled = false;
    if (received_.seq >= expected.seq) {
      if (!expected.ran) expected.ran = now;
      settled = window == nullptr || window->frame == expected.frame ||
                now - *expected.ran > kClientAnswerWait;
    }
    if (settled)
      it = expected_.erase(it);
    else
      ++it;
  }
  applyExpected();
  Q_EMIT changed();
  if (onChange) onChange();
}

void KWinSession::pointer(const QString& position) {
  if (!fromKWin()) return;
  if (auto point = parseKWinPoint(position.toStdString())) {
    // Both copies take the new cursor; window frames do not change, so applyExpected is not
    // needed.
    received_.cursor = *point;
    state_.cursor = *point;
  }
  Q_EMIT changed();
  if (onChange) onChange();
}

QString KWinSession::next() {
  if (!fromKWin()) return {};
  // The reply is sent later through answer, and the empty QString returned here is never sent.
  setDelayedReply(true);
  if (waiting_) answer(*std::exchange(waiting_, std::nullopt));  // a second poll replaces it
  waiting_ = message();
  // While a call is held the queue stays empty, because send and next answer at once whenever a
  // call and commands both exist.
  if (!queue_.empty()) {
    answer(*std::exchange(waiting_, std::nullopt));
  } else {
    keepAlive_.start();
  }
  return {};
}

void KWinSession::send(const std::string& command) {
  queue_.push_back(command);
  if (waiting_) answer(*std::exchange(waiting_, std::nullopt));
}

void KWinSession::expectFrame(const std::string& id, const Rect& frame) {
  // The frame is tied to nextSeq_, the number the next batch will carry, and a later write to the
  // same window replaces the earlier one.
  expected_[id] = {frame, nextSeq_, std::nullopt};
  applyExpected();
}

void KWinSession::answer(QDBusMessage call) {
  // Every batch takes the next number, empty batches too. The commands are already JSON text and
  // are joined as they are, so two queued commands A and B make {"seq":3,"commands":[A,B]}.
  keepAlive_.stop();
  std::string commands = "[";
  for (const std::string& each : queue_) {
    if (commands.size() > 1) commands += ',';
    commands += each;
  }
  commands += ']';
  queue_.clear();
  const std::string batch =
      "{\"seq\":" + std::to_string(nextSeq_++) + ",\"commands\":" + commands + "}";
  QDBusConnection::sessionBus().send(call.createReply(QString::fromStdString(batch)));
}

void KWinSession::applyExpected() {
  // state_ is rebuilt from KWin's snapshot each time, so an expected frame for a window the
  // snapshot lacks leaves no trace in it.
  state_ = received_;
  for (KWinWindow& window : state_.windows) {
    auto found = expected_.find(window.id);
    if (found != expected_.end()) window.frame = found->second.frame;
  }
}

// The one-shot timer and the changed signal both quit the nested loop, after which done is checked
// again; the timer gets at least 1 ms so it never starts at zero.
bool KWinSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds wait) {
  QDeadlineTimer deadline(wait.count());
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QMetaObject::Connection news = connect(this, &KWinSession::changed, &loop, &QEventLoop::quit);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    timer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    loop.exec();
  }
  disconnect(news);
  return true;
}

}  // namespace vt
