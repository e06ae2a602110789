#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

// One entry of the window server's window list: a dictionary as the window server hands it. Keys
// may be missing and values may be of an unexpected type, so readers check both.
using WindowInfo = nlohmann::json;

namespace windowinfo {
inline constexpr const char* kOwnerPID = "kCGWindowOwnerPID";
inline constexpr const char* kLayer = "kCGWindowLayer";
inline constexpr const char* kBounds = "kCGWindowBounds";
inline constexpr const char* kOwnerName = "kCGWindowOwnerName";
// Keys of the bounds dictionary (accessibility space: origin top-left, y down).
inline constexpr const char* kX = "X";
inline constexpr const char* kY = "Y";
inline constexpr const char* kWidth = "Width";
inline constexpr const char* kHeight = "Height";

// A number of the entry read as an integer of type T: absent when the key is missing, the value
// is not a number, or it does not fit T exactly.
template <class T>
std::optional<T> integer(const WindowInfo& entry, const char* key) {
  if (!entry.is_object()) return std::nullopt;
  auto found = entry.find(key);
  if (found == entry.end() || found->is_boolean()) return std::nullopt;
  if (found->is_number_integer() && !found->is_number_unsigned()) {
    auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
      return std::nullopt;
    return static_cast<T>(value);
  }
  if (found->is_number_unsigned()) {
    auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(value);
  }
  if (found->is_number_float()) {
    double value = found->get<double>();
    if (!std::isfinite(value) || value != std::trunc(value) ||
        value < static_cast<double>(std::numeric_limits<T>::min()) ||
        value > static_cast<double>(std::numeric_limits<T>::max()))
      return std::nullopt;
    return static_cast<T>(value);
  }
  return std::nullopt;
}

// A number of a dictionary read as a double; absent when missing or not a number.
inline std::optional<double> number(const WindowInfo& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto found = dictionary.find(key);
  if (found == dictionary.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

// The bounds dictionary of an entry; a null value when it is missing or not a dictionary.
inline const WindowInfo& bounds(const WindowInfo& entry) {
  static const WindowInfo kNone;
  if (!entry.is_object()) return kNone;
  auto found = entry.find(kBounds);
  if (found == entry.end() || !found->is_object()) return kNone;
  return *found;
}
}  // namespace windowinfo

// The window server's list of windows.
class WindowList {
 public:
  virtual ~WindowList() = default;
  // The windows on screen in the current desktop space, front to back, without desktop
  // elements (the desktop picture and icons). Read anew at every call.
  virtual std::vector<WindowInfo> onScreenWindows() = 0;
};

}  // namespace vt
