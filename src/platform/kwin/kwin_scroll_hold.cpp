#include "platform/kwin/kwin_scroll_hold.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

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

std::vector<std::string> readState(const std::string& path) {
  const std::optional<std::string> text = readWholeFile(path, readLimits::settings);
  if (!text) return {};
  auto root = nlohmann::json::parse(*text, nullptr, false);
  std::vector<std::string> devices;
  auto list = root.is_object() ? root.find("twoFingerScrollingOff") : root.end();
  if (!root.is_object() || list == root.end() || !list->is_array()) return devices;
  for (const auto& each : *list)
    if (each.is_string() && plainName(each.get<std::string>()))
      devices.push_back(each.get<std::string>());
  return devices;
}

}  // namespace

KWinScrollHold::KWinScrollHold(std::string stateFile, QString service)
    : stateFile_(std::move(stateFile)), service_(std::move(service)) {
  // Left behind by a run that died while holding.
  const std::vector<std::string> leftOver = readState(stateFile_);
  if (!leftOver.empty()) giveBack(leftOver);
  std::remove(stateFile_.c_str());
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

bool KWinScrollHold::setTwoFingerScrolling(const std::string& device, bool on) {
  QDBusMessage call = QDBusMessage::createMethodCall(service_, devicePath(device), kProperties,
                                                     QStringLiteral("Set"));
  call.setArguments(
      {kDeviceInterface, QStringLiteral("scrollTwoFinger"), QVariant::fromValue(QDBusVariant(on))});
  return QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs).type() ==
         QDBusMessage::ReplyMessage;
}

void KWinScrollHold::giveBack(const std::vector<std::string>& devices) {
  for (const std::string& device : devices) setTwoFingerScrolling(device, true);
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
    // Without the note, a crash would leave the user's touchpad without scrolling for good.
    if (devices.empty() || !writeState(devices)) return;
    for (const std::string& device : devices)
      if (setTwoFingerScrolling(device, false)) held_.push_back(device);
    if (held_.empty()) std::remove(stateFile_.c_str());
    return;
  }
  if (!isHolding()) return;
  giveBack(held_);
  held_.clear();
  std::remove(stateFile_.c_str());
}

}  // namespace vt
