/*
 * Turns the script's JSON into KWinState and Point values, answers lookups on a snapshot, and
 * builds the one-line JSON commands sent back. The field readers turn a missing or mistyped field
 * into a default or an empty optional, so one bad window or screen is skipped and the rest of the
 * snapshot is kept.
 */
#include "platform/kwin/kwin_state.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace vt {
namespace {

using json = nlohmann::json;

// Non-finite values are refused, so no caller needs to check for NaN or infinity.
std::optional<double> number(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  double value = found->get<double>();
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// otherwise is used for a missing field and for a non-boolean one alike.
bool flag(const json& object, const char* key, bool otherwise = false) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() ? found->get<bool>() : otherwise;
}

std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<Rect> rect(const json& object, const char* x, const char* y, const char* w,
                         const char* h) {
  auto left = number(object, x), top = number(object, y);
  auto width = number(object, w), height = number(object, h);
  // A width or height of zero passes, but a negative one or any missing coordinate drops the rect.
  if (!left || !top || !width || !height || *width < 0 || *height < 0) return std::nullopt;
  return Rect{{*left, *top}, {*width, *height}};
}

std::string command(json object) {
  return object.dump();
}

}  // namespace

const KWinWindow* KWinState::window(const std::string& id) const {
  for (const KWinWindow& each : windows)
    if (each.id == id) return &each;
  return nullptr;
}

// windows runs front to back, so the first hit is the frontmost window, and a minimized window is
// skipped even when its frame holds the point.
const KWinWindow* KWinState::windowAt(Point point) const {
  for (const KWinWindow& each : windows)
    if (!each.minimized && each.frame.contains(point)) return &each;
  return nullptr;
}

Point KWinState::primaryOrigin() const {
  return screens.empty() ? Point{} : screens.front().frame.origin;
}

double KWinState::primaryHeight() const {
  return screens.empty() ? 0 : screens.front().frame.size.height;
}

std::optional<KWinState> parseKWinState(const std::string& text_) {
  json root = json::parse(text_, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  KWinState state;
  // The api value is truncated toward zero, and a missing api reads as 0.
  state.api = static_cast<int>(number(root, "api").value_or(0));
  state.active = text(root, "active");
  state.surface = text(root, "surface");
  // Doubles hold integers exactly up to 2^53, about 9.007e15, so any seq below 9e15 converts
  // without loss; a seq that is missing or out of range leaves state.seq at 0.
  if (auto seq = number(root, "seq"); seq && *seq >= 0 && *seq < 9e15)
    state.seq = static_cast<unsigned long long>(*seq);
  if (auto cursor = root.find("cursor"); cursor != root.end() && cursor->is_object()) {
    // If the cursor object lacks a coordinate, that coordinate reads as 0 and the cursor is still
    // kept.
    state.cursor = {number(*cursor, "x").value_or(0), number(*cursor, "y").value_or(0)};
  }
  if (auto screens = root.find("screens"); screens != root.end() && screens->is_array()) {
    for (const json& each : *screens) {
      if (!each.is_object()) continue;
      auto frame = rect(each, "x", "y", "w", "h");
      auto area = rect(each, "ax", "ay", "aw", "ah");
      // The maximize area falls back to the whole frame when ax, ay, aw or ah is missing or the
      // area size is negative; a screen carrying only x, y, w and h gets two equal rects.
      if (frame) state.screens.push_back({*frame, area.value_or(*frame)});
    }
  }
  if (auto windows = root.find("windows"); windows != root.end() && windows->is_array()) {
    for (const json& each : *windows) {
      if (!each.is_object()) continue;
      KWinWindow window;
      window.id = text(each, "id");
      auto frame = rect(each, "x", "y", "w", "h");
      if (window.id.empty() || !frame) continue;
      window.frame = *frame;
      auto pid = number(each, "pid");
      // A missing pid, or one not above 0 and below 1e9, becomes 0, and a fractional pid is
      // truncated.
      window.pid = pid && *pid > 0 && *pid < 1e9 ? static_cast<int>(*pid) : 0;
      window.caption = text(each, "caption");
      window.minimized = flag(each, "minimized");
      window.fullScreen = flag(each, "fullScreen");
      window.maximizedHorizontally = flag(each, "maximizedH");
      window.maximizedVertically = flag(each, "maximizedV");
      window.dialog = flag(each, "dialog");
      // Among the flags, maximizable is the only one that is true when absent.
      window.maximizable = flag(each, "maximizable", true);
      window.resourceClass = text(each, "resourceClass");
      window.desktopFile = text(each, "desktopFile");
      state.windows.push_back(std::move(window));
    }
  }
  return state;
}

std::optional<Point> parseKWinPoint(const std::string& text_) {
  json root = json::parse(text_, nullptr, false);
  // The text must hold exactly two numbers, as in [12.5, 300]; an object or a third element fails.
  if (!root.is_array() || root.size() != 2 || !root[0].is_number() || !root[1].is_number())
    return std::nullopt;
  Point point{root[0].get<double>(), root[1].get<double>()};
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
  return point;
}

namespace kwincommand {
// command dumps the object compactly, so each command is one line of JSON that answer can join
// into a batch as it stands.
std::string frame(const std::string& id, const Rect& frame) {
  return command({{"op", "frame"},
                  {"id", id},
                  {"x", frame.origin.x},
                  {"y", frame.origin.y},
                  {"w", frame.size.width},
                  {"h", frame.size.height}});
}
std::string maximize(const std::string& id, bool on) {
  return command({{"op", "maximize"}, {"id", id}, {"on", on}});
}
std::string minimize(const std::string& id, bool on) {
  return command({{"op", "minimize"}, {"id", id}, {"on", on}});
}
std::string fullScreen(const std::string& id, bool on) {
  return command({{"op", "fullScreen"}, {"id", id}, {"on", on}});
}
std::string activate(const std::string& id) {
  return command({{"op", "activate"}, {"id", id}});
}
std::string quit() {
  return command({{"op", "quit"}});
}
}  // namespace kwincommand

}  // namespace vt
