#include "platform/kwin/kwin_accessibility.h"

namespace vt {
namespace {

constexpr const char* kSystemWideRole = "AXSystemWide";
constexpr const char* kZoomButtonSubrole = "AXZoomButton";

class KWinElementData : public AXElementData {
 public:
  enum class Kind { systemWide, application, window, zoomButton };

  KWinElementData(Kind elementKind, int elementPid, std::string elementId)
      : kind(elementKind), pid(elementPid), id(std::move(elementId)) {}

  bool isEqual(const AXElementData& other) const override {
    const auto* element = dynamic_cast<const KWinElementData*>(&other);
    return element != nullptr && element->kind == kind && element->pid == pid && element->id == id;
  }

  const Kind kind;
  const int pid;         // applications only
  const std::string id;  // windows and zoom buttons
};
using Kind = KWinElementData::Kind;

AXElement make(Kind kind, int pid, std::string id) {
  return AXElement(std::make_shared<const KWinElementData>(kind, pid, std::move(id)));
}

const KWinElementData* dataOf(const AXElement& element) {
  return dynamic_cast<const KWinElementData*>(element.data());
}

}  // namespace

bool KWinAccessibility::isTrusted(bool) {
  return true;
}

AXElement KWinAccessibility::systemWide() {
  return make(Kind::systemWide, 0, {});
}

AXElement KWinAccessibility::application(int pid) {
  return make(Kind::application, pid, {});
}

AXElement KWinAccessibility::window(const std::string& id) {
  return make(Kind::window, 0, id);
}

std::optional<std::string> KWinAccessibility::windowIdOf(const AXElement& element) {
  const KWinElementData* data = dataOf(element);
  if (data == nullptr || (data->kind != Kind::window && data->kind != Kind::zoomButton))
    return std::nullopt;
  return data->id;
}

bool KWinAccessibility::setMessagingTimeout(const AXElement& element, float) {
  return dataOf(element) != nullptr;
}

AXElement KWinAccessibility::elementAtPosition(const AXElement& root, float x, float y) {
  const KWinElementData* data = dataOf(root);
  if (data == nullptr) return {};
  const KWinState& state = connection_.state();
  const Point origin = state.primaryOrigin();
  const KWinWindow* found = state.windowAt({x + origin.x, y + origin.y});
  if (found == nullptr) return {};
  if (data->kind == Kind::application && found->pid != data->pid) return {};
  if ((data->kind == Kind::window || data->kind == Kind::zoomButton) && found->id != data->id)
    return {};
  return window(found->id);
}

std::optional<int> KWinAccessibility::pid(const AXElement& element) {
  const KWinElementData* data = dataOf(element);
  if (data == nullptr || data->kind == Kind::systemWide) return std::nullopt;
  if (data->kind == Kind::application) return data->pid;
  const KWinWindow* found = connection_.state().window(data->id);
  if (found == nullptr || found->pid <= 0) return std::nullopt;
  return found->pid;
}

const KWinWindow* KWinAccessibility::focusedWindowOf(int pid) {
  const KWinState& state = connection_.state();
  const KWinWindow* active = state.window(state.active);
  if (active != nullptr && active->pid == pid) return active;
  for (const KWinWindow& each : state.windows)
    if (each.pid == pid) return &each;
  return nullptr;
}

std::optional<AXValue> KWinAccessibility::attribute(const AXElement& element,
                                                    const std::string& name) {
  const KWinElementData* data = dataOf(element);
  if (data == nullptr) return std::nullopt;
  switch (data->kind) {
    case Kind::systemWide:
      if (name == ax::kRole) return AXValue(std::string(kSystemWideRole));
      return std::nullopt;
    case Kind::application:
      return applicationAttribute(data->pid, name);
    case Kind::window:
      if (const KWinWindow* found = connection_.state().window(data->id))
        return windowAttribute(*found, name);
      return std::nullopt;
    case Kind::zoomButton:
      if (name == ax::kRole) return AXValue(std::string(ax::kButtonRole));
      if (name == ax::kSubrole) return AXValue(std::string(kZoomButtonSubrole));
      if (name == ax::kParent || name == ax::kWindow) return AXValue(window(data->id));
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<AXValue> KWinAccessibility::applicationAttribute(int pid, const std::string& name) {
  if (name == ax::kRole) return AXValue(std::string(ax::kApplicationRole));
  const KWinState& state = connection_.state();
  const KWinWindow* focused = focusedWindowOf(pid);
  if (focused == nullptr) return std::nullopt;  // no window: no such application for KWin
  if (name == ax::kFrontmost) {
    const KWinWindow* active = state.window(state.active);
    return AXValue(active != nullptr && active->pid == pid);
  }
  if (name == ax::kFocusedWindow) return AXValue(window(focused->id));
  if (name == ax::kChildren) {
    AXElementList children;
    for (const KWinWindow& each : state.windows)
      if (each.pid == pid) children.push_back(window(each.id));
    return AXValue(std::move(children));
  }
  return std::nullopt;
}

std::optional<AXValue> KWinAccessibility::windowAttribute(const KWinWindow& found,
                                                          const std::string& name) {
  if (name == ax::kRole) return AXValue(std::string(ax::kWindowRole));
  if (name == ax::kSubrole)
    return AXValue(std::string(found.dialog ? ax::kDialogSubrole : ax::kStandardWindowSubrole));
  const Point origin = connection_.state().primaryOrigin();
  if (name == ax::kPosition)
    return AXValue(Point{found.frame.origin.x - origin.x, found.frame.origin.y - origin.y});
  if (name == ax::kSize) return AXValue(found.frame.size);
  if (name == ax::kMinimized) return AXValue(found.minimized);
  if (name == ax::kFullScreen) return AXValue(found.fullScreen);
  if (name == ax::kTitle) return AXValue(found.caption);
  if (name == ax::kMain) {
    if (found.pid <= 0) return AXValue(connection_.state().active == found.id);
    const KWinWindow* focused = focusedWindowOf(found.pid);
    return AXValue(focused != nullptr && focused->id == found.id);
  }
  if (name == ax::kParent) {
    if (found.pid <= 0) return std::nullopt;
    return AXValue(application(found.pid));
  }
  if (name == ax::kZoomButton || name == ax::kChildren) {
    AXElementList children;
    if (found.maximizable) children.push_back(make(Kind::zoomButton, 0, found.id));
    if (name == ax::kChildren) return AXValue(std::move(children));
    if (children.empty()) return std::nullopt;
    return AXValue(children.front());
  }
  return std::nullopt;
}

bool KWinAccessibility::setAttribute(const AXElement& element, const std::string& name,
                                     const AXValue& value) {
  const KWinElementData* data = dataOf(element);
  if (data == nullptr) return false;
  if (data->kind == Kind::window) {
    const KWinWindow* found = connection_.state().window(data->id);
    return found != nullptr && setWindowAttribute(*found, name, value);
  }
  if (data->kind == Kind::application && name == ax::kFrontmost) {
    const bool* on = std::get_if<bool>(&value);
    if (on == nullptr || !*on) return false;  // an application cannot be sent to the back
    const KWinWindow* focused = focusedWindowOf(data->pid);
    if (focused == nullptr) return false;
    connection_.send(kwincommand::activate(focused->id));
    return true;
  }
  return false;
}

bool KWinAccessibility::setWindowAttribute(const KWinWindow& found, const std::string& name,
                                           const AXValue& value) {
  const Point origin = connection_.state().primaryOrigin();
  if (name == ax::kPosition) {
    const Point* position = std::get_if<Point>(&value);
    if (position == nullptr) return false;
    writeFrame(found, {{position->x + origin.x, position->y + origin.y}, found.frame.size});
    return true;
  }
  if (name == ax::kSize) {
    const Size* size = std::get_if<Size>(&value);
    if (size == nullptr || size->width <= 0 || size->height <= 0) return false;
    writeFrame(found, {found.frame.origin, *size});
    return true;
  }
  const bool* on = std::get_if<bool>(&value);
  if (on == nullptr) return false;
  if (name == ax::kMinimized) {
    connection_.send(*on ? kwincommand::minimize(found.id, true) : kwincommand::activate(found.id));
    return true;
  }
  if (name == ax::kFullScreen) {
    connection_.send(kwincommand::fullScreen(found.id, *on));
    return true;
  }
  if (name == ax::kMain && *on) {
    connection_.send(kwincommand::activate(found.id));
    return true;
  }
  return false;
}

void KWinAccessibility::writeFrame(const KWinWindow& found, Rect frame) {
  const std::string id = found.id;  // `found` lives in the state the next call replaces
  connection_.send(kwincommand::frame(id, frame));
  connection_.expectFrame(id, frame);
}

bool KWinAccessibility::performAction(const AXElement& element, const std::string& action) {
  const KWinElementData* data = dataOf(element);
  if (data == nullptr) return false;
  const KWinWindow* found = connection_.state().window(data->id);
  if (found == nullptr) return false;
  if (data->kind == Kind::window && action == ax::kRaise) {
    connection_.send(kwincommand::activate(found->id));
    return true;
  }
  if (data->kind == Kind::zoomButton && action == ax::kPress) {
    bool maximized = found->maximizedHorizontally && found->maximizedVertically;
    connection_.send(kwincommand::maximize(found->id, !maximized));
    return true;
  }
  return false;
}

}  // namespace vt
