#include "platform/kwin/kwin_applications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/linux/x11_desktop_commands.h"

namespace vt {
namespace {

std::string identifierOf(const KWinWindow& window) {
  return window.desktopFile.empty() ? window.resourceClass : window.desktopFile;
}

}  // namespace

KWinRunningApplication::KWinRunningApplication(KWinConnection& connection, int pid,
                                               std::string identifier)
    : connection_(connection), identity_(pid), identifier_(std::move(identifier)) {}

std::optional<std::string> KWinRunningApplication::bundleIdentifier() const {
  if (identifier_.empty()) return std::nullopt;
  return identifier_;
}

std::optional<std::string> KWinRunningApplication::bundlePath() const {
  std::error_code error;
  auto path =
      std::filesystem::read_symlink("/proc/" + std::to_string(identity_.pid()) + "/exe", error);
  if (error) return std::nullopt;
  return path.string();
}

bool KWinRunningApplication::isActive() const {
  const KWinState& state = connection_.state();
  const KWinWindow* active = state.window(state.active);
  return active != nullptr && active->pid == identity_.pid();
}

bool KWinRunningApplication::isHidden() const {
  bool any = false;
  for (const KWinWindow& window : connection_.state().windows) {
    if (window.pid != identity_.pid()) continue;
    if (!window.minimized) return false;
    any = true;
  }
  return any;
}

bool KWinRunningApplication::activate() {
  for (const KWinWindow& window : connection_.state().windows) {
    if (window.pid == identity_.pid()) {
      connection_.send(kwincommand::activate(window.id));
      return true;
    }
  }
  return false;
}

bool KWinRunningApplication::hide() {
  std::vector<std::string> ids;
  for (const KWinWindow& window : connection_.state().windows)
    if (window.pid == identity_.pid()) ids.push_back(window.id);
  for (const std::string& id : ids) connection_.send(kwincommand::minimize(id, true));
  return !ids.empty();
}

RunningApp KWinRunningApplications::applicationFor(const KWinWindow& window) {
  auto known = known_.find(window.pid);
  if (known != known_.end() && !known->second->isTerminated()) return known->second;
  auto application =
      std::make_shared<KWinRunningApplication>(connection_, window.pid, identifierOf(window));
  known_[window.pid] = application;
  return application;
}

std::vector<RunningApp> KWinRunningApplications::list() {
  std::vector<RunningApp> applications;
  std::set<int> listed;
  const std::vector<KWinWindow> windows = connection_.state().windows;
  for (const KWinWindow& window : windows) {
    if (window.pid <= 0 || !listed.insert(window.pid).second) continue;
    applications.push_back(applicationFor(window));
  }
  std::erase_if(known_, [&](const auto& entry) { return !listed.contains(entry.first); });
  return applications;
}

RunningApp KWinRunningApplications::frontmost() {
  const KWinState& state = connection_.state();
  const KWinWindow* active = state.window(state.active);
  if (active == nullptr || active->pid <= 0) return nullptr;
  const KWinWindow copy = *active;
  return applicationFor(copy);
}

FunctionLookup::Function KWinDesktopCommands::lookup(const std::string& name) {
  if (name != FunctionLookup::kDockNotificationCall) return {};
  return [](const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.front() != X11DesktopCommands::kShowDesktop) return false;
    QDBusMessage showing = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    showing.setArguments({QStringLiteral("org.kde.KWin"), QStringLiteral("showingDesktop")});
    QDBusMessage answer = QDBusConnection::sessionBus().call(showing, QDBus::Block, 2000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return false;
    const bool shown = answer.arguments().front().value<QDBusVariant>().variant().toBool();
    // KWin sends no reply to this one.
    QDBusMessage toggle = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/KWin"), QStringLiteral("org.kde.KWin"),
        QStringLiteral("showDesktop"));
    toggle.setArguments({!shown});
    return QDBusConnection::sessionBus().send(toggle);
  };
}

}  // namespace vt
