#pragma once

#include <memory>

#include "platform/desktop/desktop_backend.h"
#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_desktop_commands.h"
#include "platform/linux/x11_event_tap_adapter.h"
#include "platform/linux/x11_keyboard_adapter.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_running_applications.h"
#include "platform/linux/x11_screens.h"
#include "platform/linux/x11_window_list.h"
#include "platform/linux/x11_windows.h"
#include "platform/linux/xdg_running_applications.h"

namespace vt {

// The desktop on an X server: EWMH windows, XTest keys, the XFixes pointer and the XInput 2
// event tap on a connection of its own.
class X11Backend : public DesktopBackend {
 public:
  // Null when DISPLAY names no X server this program can open.
  static std::unique_ptr<X11Backend> open(const Clock& clock, MainQueue& mainQueue);

  const char* name() const override { return "X11"; }

 private:
  X11Backend(std::unique_ptr<X11Connection> connection, const Clock& clock, MainQueue& mainQueue);

  std::unique_ptr<X11Connection> x11_;
  X11Screens screens_{*x11_};
  X11Windows windows_{*x11_};
  X11DesktopCommands functions_{windows_};
  X11KeyboardAdapter keyboard_{*x11_};
  X11Accessibility accessibility_{*x11_};
  X11WindowList windowList_{*x11_};
  X11Pointer pointer_{*x11_};
  X11EventTapAdapter eventTap_;
  X11RunningApplications applications_{*x11_};
  X11ApplicationsSource source_{applications_};
};

}  // namespace vt
