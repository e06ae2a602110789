#pragma once

#include <memory>
#include <string>

namespace vt {

class Accessibility;
class Clock;
class EventTap;
class FunctionLookup;
class Keyboard;
class MainQueue;
class Panels;
class Pointer;
class RunningApplicationsSource;
class Screens;
class WindowList;

// The services that depend on which desktop the session runs: the window system's windows,
// pointer and screens, synthetic keys, the event tap and the desktop's own commands. Everything
// else (files, launching through XDG, the Qt front end, touchpads) is the same on every Linux
// desktop. Main thread; the services live as long as the back end.
class DesktopBackend {
 public:
  virtual ~DesktopBackend() = default;
  // "X11" or "KWin", for messages.
  virtual const char* name() const = 0;
  virtual Screens& screens() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Accessibility& accessibility() = 0;
  virtual WindowList& windowList() = 0;
  virtual Pointer& pointer() = 0;
  virtual EventTap& eventTap() = 0;
  virtual FunctionLookup& functions() = 0;
  // The running applications as the window system names them (before the XDG entries rename
  // them).
  virtual RunningApplicationsSource& runningApplications() = 0;
  // The panels on this desktop: the toolkit's (`toolkit`, which outlives the back end), or the
  // desktop's own where the toolkit's windows cannot do what a panel must.
  virtual Panels& panels(Panels& toolkit) { return toolkit; }
};

// Picks the toolkit's display for the program's own windows before the toolkit starts. On
// Plasma with Wayland the overlay and the badge need windows the compositor neither manages nor
// focuses; until they are layer-shell surfaces, the program's windows go through the session's
// X server (Xwayland), where they are override-redirect windows as on X11. Leaves an explicit
// QT_QPA_PLATFORM alone.
void prepareToolkitForDesktop();

// The back end for this session, chosen once at start from its environment: KWin's when
// WAYLAND_DISPLAY is set and KWin is on the session bus, X11's when DISPLAY names an X server
// (an X11 session, or a Wayland session of another compositor through its X server, where the
// X11 back end reaches only X clients). Null, with `failure` saying why, when neither can run.
// `clock` and `mainQueue` outlive the back end.
std::unique_ptr<DesktopBackend> chooseDesktopBackend(const Clock& clock, MainQueue& mainQueue,
                                                     std::string* failure);

}  // namespace vt
