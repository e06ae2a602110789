/*
 * Installs a KWin script that, every 50 ms, sends KWin's whole stacking order as JSON over D-Bus
 * to this object's `stacking` slot. The slot rebuilds `windows` and `activePid`, emits `reported`,
 * and answers with one pending pid whose windows the script then closes. `start` must succeed
 * before any report arrives, and the destructor unloads the script and unregisters the object.
 * `waitFor` runs a local event loop that wakes on each report or when the time limit runs out.
 */
#include "kwin/stacking_probe.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "kwin/kwin_fixture.h"

namespace vt::test {
namespace {

// Name under which `loadScript` registers the script and `unloadScript` later removes it.
const QString kPlugin = QStringLiteral("velkintouch-test-stacking");
const QString kPath = QStringLiteral("/VelkinTest/Stacking");

// Prefers `stackingOrder` when KWin has it, else sorts `clientList()` by each window's
// `stackingOrder`. The reply callback closes every window in the order whose pid matches the
// answer.
constexpr const char* kScript = R"(
var plasma6 = typeof workspace.windowList === "function";
var timer = new QTimer();
timer.interval = 50;
timer.timeout.connect(function () {
    var order = workspace.stackingOrder !== undefined ? workspace.stackingOrder.slice()
        : workspace.clientList().slice().sort(function (a, b) {
              return a.stackingOrder - b.stackingOrder; });
    var windows = [];
    for (var i = 0; i < order.length; ++i) {
        var w = order[i], g = w.frameGeometry;
        windows.push({pid: w.pid, caption: w.caption, x: g.x, y: g.y, w: g.width, h: g.height,
                      osd: w.onScreenDisplay, skipTaskbar: w.skipTaskbar,
                      skipSwitcher: w.skipSwitcher, fullScreen: w.fullScreen});
    }
    var active = plasma6 ? workspace.activeWindow : workspace.activeClient;
    callDBus("@SERVICE@", "/VelkinTest/Stacking", "org.velkintouch.TestStacking", "stacking",
             JSON.stringify({active: active ? active.pid : 0, windows: windows}),
             function (closing) {
                 if (!closing) return;
                 for (var k = 0; k < order.length; ++k)
                     if (order[k].pid == closing) order[k].closeWindow();
             });
});
timer.start();
)";

QDBusMessage scripting(const QString& method, const QVariantList& arguments = {}) {
  return KWinFixture::callKWin(QStringLiteral("/Scripting"),
                               QStringLiteral("org.kde.kwin.Scripting"), method, arguments);
}

}  // namespace

bool StackingProbe::start() {
  // Registered before the script loads, so the script's first `callDBus` already finds the object.
  if (!QDBusConnection::sessionBus().registerObject(kPath, this,
                                                    QDBusConnection::ExportScriptableSlots))
    return false;
  const QString path = folder_.filePath(QStringLiteral("stacking.js"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Replaces `@SERVICE@` with this connection's unique bus name, so the script's reports reach
  // this process.
  file.write(QString::fromLatin1(kScript)
                 .replace(QStringLiteral("@SERVICE@"), QDBusConnection::sessionBus().baseService())
                 .toUtf8());
  file.close();
  QDBusMessage id = scripting(QStringLiteral("loadScript"), {path, kPlugin});
  // A reply with no arguments, or a negative script id, means KWin did not take the script.
  if (id.arguments().isEmpty() || id.arguments().front().toInt() < 0) return false;
  scripting(QStringLiteral("start"));
  return true;
}

StackingProbe::~StackingProbe() {
  scripting(QStringLiteral("unloadScript"), {kPlugin});
  QDBusConnection::sessionBus().unregisterObject(kPath);
}

bool StackingProbe::waitFor(const std::function<bool()>& done, int milliseconds) {
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(this, &StackingProbe::reported, &loop, &QEventLoop::quit);
  limit.start(milliseconds);
  // `done` is checked before any wait, so a condition that already holds returns true at once.
  // `loop.exec` returns on each report or when `limit` fires; once the timer is no longer active,
  // the wait gives up.
  while (!done()) {
    if (!limit.isActive()) return false;
    loop.exec();
  }
  return true;
}

int StackingProbe::place(qint64 pid) const {
  // Scans from the top down, so the topmost window wins: a pid at places 1 and 3 gives 3.
  for (int k = int(windows.size()) - 1; k >= 0; --k)
    if (windows[std::size_t(k)].pid == pid) return k;
  return -1;
}

const StackingProbe::Window* StackingProbe::window(qint64 pid) const {
  const int k = place(pid);
  return k < 0 ? nullptr : &windows[std::size_t(k)];
}

qint64 StackingProbe::stacking(const QString& json) {
  // Malformed JSON yields an empty object, which leaves `activePid` at 0 and `windows` empty.
  const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
  activePid = root.value(QStringLiteral("active")).toInteger();
  windows.clear();
  for (const QJsonValue& value : root.value(QStringLiteral("windows")).toArray()) {
    const QJsonObject w = value.toObject();
    windows.push_back(
        {w.value(QStringLiteral("pid")).toInteger(),
         w.value(QStringLiteral("caption")).toString(),
         {{w.value(QStringLiteral("x")).toDouble(), w.value(QStringLiteral("y")).toDouble()},
          {w.value(QStringLiteral("w")).toDouble(), w.value(QStringLiteral("h")).toDouble()}},
         w.value(QStringLiteral("osd")).toBool(),
         w.value(QStringLiteral("skipTaskbar")).toBool(),
         w.value(QStringLiteral("skipSwitcher")).toBool(),
         w.value(QStringLiteral("fullScreen")).toBool()});
  }
  Q_EMIT reported();
  // Resets `closing_` to 0 on the way out, so each `close()` is passed to the script in one reply
  // only.
  return std::exchange(closing_, 0);
}

}  // namespace vt::test
