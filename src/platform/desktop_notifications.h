#pragma once

#include <functional>
#include <string>

namespace vt {

enum class DesktopNotification {
  didWake,                 // the computer woke from sleep
  sessionDidBecomeActive,  // the user's login session became active again
  screensDidChange,        // displays were added, removed or rearranged
};

// Notifications of the desktop session, delivered on the main thread; and the other way round,
// the desktop's notification bubbles, through which the program tells the user something it
// cannot show in its own windows.
class DesktopNotifications {
 public:
  virtual ~DesktopNotifications() = default;
  virtual void observe(DesktopNotification notification, std::function<void()> handler) = 0;
  // Shows a notification bubble; where the desktop has no notification service, or it refuses,
  // the program shows the notice in a window of its own.
  virtual void show(const std::string& title, const std::string& body) = 0;
};

}  // namespace vt
