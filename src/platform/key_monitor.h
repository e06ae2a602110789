#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace vt {

using KeyMonitorHandle = std::uint64_t;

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
