#pragma once

#include <functional>

namespace vt {

enum class DesktopNotification {
  didWake,                 // the computer woke from sleep
  sessionDidBecomeActive,  // the user's login session became active again
  screensDidChange,        // displays were added, removed or rearranged
};

// Notifications of the desktop session, delivered on the main thread.
class DesktopNotifications {
 public:
  virtual ~DesktopNotifications() = default;
  virtual void observe(DesktopNotification notification, std::function<void()> handler) = 0;
};

}  // namespace vt
