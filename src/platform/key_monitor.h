#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vt {

using KeyMonitorHandle = std::uint64_t;

// A key press in the program's vocabulary: virtual key code and event flags (platform/keyboard.h).
// Xlib names a macro KeyPress, so code that includes Xlib leaves this header out.
struct KeyPress {
  std::uint16_t keyCode = 0;
  std::uint64_t flags = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Key-down events of the program's own windows, seen before the windows get them. Main thread
// only; handlers are called synchronously inside the toolkit's event dispatch.
class KeyMonitors {
 public:
  // Told the virtual key code and the event flags (0 when the event carries none); returns
  // true to swallow the event.
  using Handler = std::function<bool(std::uint16_t keyCode, std::uint64_t flags)>;

  virtual ~KeyMonitors() = default;
  // None when the toolkit refuses to install the monitor.
  virtual std::optional<KeyMonitorHandle> addLocalKeyDownMonitor(Handler handler) = 0;
  virtual void removeMonitor(KeyMonitorHandle handle) = 0;
};

}  // namespace vt
