#include "platform/kwin/kwin_accessibility.h"

namespace vt {

bool KWinAccessibility::hasWindow(const std::string& id) {
  return find(id) != nullptr;
}

std::optional<std::string> KWinAccessibility::windowAt(Point point) {
  const KWinState& state = connection_.state();
  const Point origin = state.primaryOrigin();
  const KWinWindow* found = state.windowAt({point.x + origin.x, point.y + origin.y});
  if (found == nullptr) return std::nullopt;
  return found->id;
}

std::optional<int> KWinAccessibility::pidOf(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr || found->pid <= 0) return std::nullopt;
  return found->pid;
}

std::vector<std::string> KWinAccessibility::windowsOf(int pid) {
  std::vector<std::string> owned;
  for (const KWinWindow& each : connection_.state().windows)
    if (each.pid == pid) owned.push_back(each.id);
  return owned;
}

std::optional<std::string> KWinAccessibility::activeWindow() {
  const KWinState& state = connection_.state();
  if (state.window(state.active) == nullptr) return std::nullopt;
  return state.active;
}

std::optional<std::string> KWinAccessibility::title(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return std::nullopt;
  return found->caption;
}

bool KWinAccessibility::isDialog(const std::string& id) {
  const KWinWindow* found = find(id);
  return found != nullptr && found->dialog;
}

std::optional<Rect> KWinAccessibility::frame(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return std::nullopt;
  const Point origin = connection_.state().primaryOrigin();
  return Rect{{found->frame.origin.x - origin.x, found->frame.origin.y - origin.y},
              found->frame.size};
}

std::optional<bool> KWinAccessibility::isMinimized(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return std::nullopt;
  return found->minimized;
}

std::optional<bool> KWinAccessibility::isFullScreen(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return std::nullopt;
  return found->fullScreen;
}

std::optional<bool> KWinAccessibility::isMaximized(const std::string& id) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return std::nullopt;
  return found->maximizedHorizontally && found->maximizedVertically;
}

bool KWinAccessibility::canMaximize(const std::string& id) {
  const KWinWindow* found = find(id);
  return found != nullptr && found->maximizable;
}

bool KWinAccessibility::setFrame(const std::string& id, std::optional<Point> origin,
                                 std::optional<Size> size) {
  const KWinWindow* found = find(id);
  if (found == nullptr) return false;
  Rect frame = found->frame;
  if (origin) {
    const Point primary = connection_.state().primaryOrigin();
    frame.origin = {origin->x + primary.x, origin->y + primary.y};
  }
  if (size) frame.size = *size;
  connection_.send(kwincommand::frame(id, frame));
  connection_.expectFrame(id, frame);
  return true;
}

bool KWinAccessibility::activate(const std::string& id) {
  connection_.send(kwincommand::activate(id));
  return true;
}

bool KWinAccessibility::minimize(const std::string& id) {
  connection_.send(kwincommand::minimize(id, true));
  return true;
}

bool KWinAccessibility::setFullScreen(const std::string& id, bool on) {
  connection_.send(kwincommand::fullScreen(id, on));
  return true;
}

bool KWinAccessibility::setMaximized(const std::string& id, bool on) {
  connection_.send(kwincommand::maximize(id, on));
  return true;
}

bool KWinAccessibility::raise(const std::string& id) {
  return activate(id);
}

}  // namespace vt
