#include "platform/kwin/kwin_scroll_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "gesture/debug_log.h"
#include "platform/posix/whole_file.h"

namespace vt {
namespace {

const QString kManagerPath = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kManagerInterface = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDeviceInterface = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr int kCallTimeoutMs = 1000;
// A device's system name is a short plain word ("event5"); anything else is not used in a path.
constexpr std::size_t kLongestName = 64;

bool plainName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

QVariant property(const QString& service, const QString& path, const QString& interface,
                  const QString& name) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(service, path, kProperties, QStringLiteral("Get"));
  call.setArguments({interface, name});
  QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
  return answer.arguments().front().value<QDBusVariant>().variant();
}

QString devicePath(const std::string& device) {
  return kManagerPath + QLatin1Char('/') + QString::fromStdString(device);
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Why a device did not take the setting, in the log's words.
std::string whyNot(const QString& error) {
  if (error.isEmpty()) return "설정이 바뀌지 않음";
  if (error.endsWith(QLatin1String(".UnknownObject")) ||
      error.endsWith(QLatin1String(".UnknownMethod")))
    return "장치 없음";
  if (error.endsWith(QLatin1String(".ServiceUnknown"))) return "KWin 없음";
  if (error.endsWith(QLatin1String(".NoReply")) || error.endsWith(QLatin1String(".Timeout")))
    return "응답 없음";
  return error.toStdString();
}

void logEverywhere(const std::string& line) {
  std::fprintf(stderr, "velkintouch: %s\n", line.c_str());
  DebugLog::log(line);
}

// Hears KWin announce a new input device (a touchpad plugged in, or KWin's input coming up).
class DeviceWatch : public QObject {
  Q_OBJECT

 public:
  explicit DeviceWatch(std::function<void(const std::string&)> added) : added_(std::move(added)) {}

 public Q_SLOTS:
  void deviceAdded(const QString& sysName) { added_(sysName.toStdString()); }

 private:
  std::function<void(const std::string&)> added_;
};

}  // namespace

std::optional<std::vector<std::string>> KWinScrollHold::parseNote(std::string_view text) {
  if (text.size() > kLongestNote) return std::nullopt;
  auto root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  auto list = root.find("twoFingerScrollingOff");
  if (list == root.end() || !list->is_array()) return std::nullopt;
  std::vector<std::string> devices;
  for (const auto& each : *list) {
    if (devices.size() == kMostDevices) break;
    if (each.is_string() && plainName(each.get<std::string>()) &&
        !contains(devices, each.get<std::string>()))
      devices.push_back(each.get<std::string>());
  }
  return devices;
}

KWinScrollHold::KWinScrollHold(std::string stateFile, QString service, Log log)
    : stateFile_(std::move(stateFile)),
      service_(std::move(service)),
      log_(log ? std::move(log) : Log(&logEverywhere)) {
  // Listening before the first try: a device that comes up in between is not missed.
  auto* watch = new DeviceWatch([this](const std::string& device) { deviceAdded(device); });
  watch_.reset(watch);
  // From whichever connection sends it: Qt matches a named sender by the owner it last heard of,
  // and drops the announcement of a KWin that has just come (back) up when that news is late. An
  // announcement only makes the program try again, and the retry goes to KWin by its name.
  QDBusConnection::sessionBus().connect(QString(), kManagerPath, kManagerInterface,
                                        QStringLiteral("deviceAdded"), watch,
                                        SLOT(deviceAdded(QString)));
  // Left behind by a run that died while holding, or that could not give everything back.
  if (const std::optional<std::string> text = readWholeFile(stateFile_, readLimits::settings)) {
    if (std::optional<std::vector<std::string>> devices = parseNote(*text)) {
      owed_ = std::move(*devices);
    } else {
      log_("터치패드 스크롤 기록을 읽을 수 없어 지움: " + stateFile_);
    }
  }
  payOwed();
}

KWinScrollHold::~KWinScrollHold() {
  hold(false);
}

std::vector<std::string> KWinScrollHold::touchpadsScrollingWithTwoFingers() {
  std::vector<std::string> found;
  const QStringList names =
      property(service_, kManagerPath, kManagerInterface, QStringLiteral("devicesSysNames"))
          .toStringList();
  for (const QString& qname : names) {
    const std::string name = qname.toStdString();
    if (!plainName(name)) continue;
    const QString path = devicePath(name);
    auto flag = [&](const char* key) {
      return property(service_, path, kDeviceInterface, QString::fromLatin1(key)).toBool();
    };
    if (flag("touchpad") && flag("supportsScrollTwoFinger") && flag("scrollTwoFinger"))
      found.push_back(name);
  }
  return found;
}

bool KWinScrollHold::setTwoFingerScrolling(const std::string& device, bool on, QString* error) {
  QDBusMessage call = QDBusMessage::createMethodCall(service_, devicePath(device), kProperties,
                                                     QStringLiteral("Set"));
  call.setArguments(
      {kDeviceInterface, QStringLiteral("scrollTwoFinger"), QVariant::fromValue(QDBusVariant(on))});
  const QDBusMessage answer =
      QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
  if (answer.type() == QDBusMessage::ReplyMessage) return true;
  if (error != nullptr) *error = answer.errorName();
  return false;
}

// Given back only when KWin says scrolling is on again: a device may take the call and keep its
// setting (libinput refuses a method the device does not have).
bool KWinScrollHold::giveBack(const std::string& device) {
  QString error;
  const bool given =
      setTwoFingerScrolling(device, true, &error) &&
      property(service_, devicePath(device), kDeviceInterface, QStringLiteral("scrollTwoFinger"))
          .toBool();
  if (!given) {
    log_("터치패드 스크롤을 돌려주지 못함: " + device + " (" + whyNot(error) +
         ") · 장치가 나타나면 다시 시도");
  }
  return given;
}

void KWinScrollHold::payOwed() {
  std::vector<std::string> still;
  for (const std::string& device : owed_) {
    if (giveBack(device))
      log_("터치패드 스크롤 돌려줌: " + device);
    else
      still.push_back(device);
  }
  owed_ = std::move(still);
  updateNote();
}

void KWinScrollHold::deviceAdded(const std::string& device) {
  if (!contains(owed_, device)) return;
  if (!giveBack(device)) return;
  log_("터치패드 스크롤 돌려줌: " + device);
  std::erase(owed_, device);
  updateNote();
}

void KWinScrollHold::updateNote() {
  if (held_.empty() && owed_.empty()) {
    std::remove(stateFile_.c_str());
    return;
  }
  std::vector<std::string> devices = owed_;
  devices.insert(devices.end(), held_.begin(), held_.end());
  // When it cannot be rewritten the old note stays: it names at least these.
  writeState(devices);
}

bool KWinScrollHold::writeState(const std::vector<std::string>& devices) {
  const std::string text = nlohmann::json{{"twoFingerScrollingOff", devices}}.dump() + "\n";
  const std::string temporary = stateFile_ + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                 ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), stateFile_.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void KWinScrollHold::hold(bool on) {
  if (on) {
    if (isHolding()) return;
    std::vector<std::string> devices = touchpadsScrollingWithTwoFingers();
    // One the user switched on again meanwhile is no longer owed.
    if (std::erase_if(owed_, [&](const std::string& device) { return contains(devices, device); }))
      updateNote();
    // What the note cannot name is not switched off.
    devices.resize(std::min(devices.size(), kMostDevices - owed_.size()));
    // Without the note, a crash would leave the user's touchpad without scrolling for good.
    std::vector<std::string> noted = owed_;
    noted.insert(noted.end(), devices.begin(), devices.end());
    if (devices.empty() || !writeState(noted)) return;
    for (const std::string& device : devices)
      if (setTwoFingerScrolling(device, false)) held_.push_back(device);
    if (held_.empty()) updateNote();
    return;
  }
  if (!isHolding()) return;
  for (const std::string& device : held_)
    if (!giveBack(device) && !contains(owed_, device)) owed_.push_back(device);
  held_.clear();
  updateNote();
}

}  // namespace vt

#include "kwin_scroll_hold.moc"
