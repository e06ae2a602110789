#pragma once

#include <memory>
#include <optional>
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
  Screens& screens() { return services().screens; }
  Keyboard& keyboard() { return services().keyboard; }
  Accessibility& accessibility() { return services().accessibility; }
  WindowList& windowList() { return services().windowList; }
  Pointer& pointer() { return services().pointer; }
  EventTap& eventTap() { return services().eventTap; }
  FunctionLookup& functions() { return services().functions; }
  // The running applications as the window system names them (before the XDG entries rename
  // them).
  RunningApplicationsSource& runningApplications() { return services().runningApplications; }
  // The panels on this desktop: the toolkit's (`toolkit`, which outlives the back end), or the
  // desktop's own where the toolkit's windows cannot do what a panel must.
  virtual Panels& panels(Panels& toolkit) { return toolkit; }

  // What keeps the back end from doing its whole work, told to the user in Korean: a title and
  // a body naming the fix for a notification, and a short line for the status menu.
  struct Problem {
    std::string title;
    std::string body;
    std::string menuLine;
  };
  virtual std::optional<Problem> problem() const { return std::nullopt; }

 protected:
  // What a back end hands out, each part of the back end.
  struct Services {
    Screens& screens;
    Keyboard& keyboard;
    Accessibility& accessibility;
    WindowList& windowList;
    Pointer& pointer;
    EventTap& eventTap;
    FunctionLookup& functions;
    RunningApplicationsSource& runningApplications;
  };

  // Called by the back end's constructor once its services are built (the base is built before
  // them, so it cannot be handed them earlier).
  void provide(const Services& services) { services_.emplace(services); }

 private:
  const Services& services() const { return services_.value(); }

  std::optional<Services> services_;
};

// Picks the toolkit's display for the program's own windows before the toolkit starts. On
// Plasma with Wayland they are KWin's own Wayland clients (the overlay and the badge KWin's
// on-screen displays, see `PlasmaOverlay`), with the session's X server (Xwayland) only as the
// fallback when Qt's Wayland platform is not installed. X11 sessions are left as they are, and
// so is an explicit QT_QPA_PLATFORM.
void prepareToolkitForDesktop();

// The back end for this session, chosen once at start from its environment: KWin's when
// WAYLAND_DISPLAY is set and KWin is on the session bus, X11's when DISPLAY names an X server
// (an X11 session, or a Wayland session of another compositor through its X server, where the
// X11 back end reaches only X clients). Null, with `failure` saying why, when neither can run.
// `clock` and `mainQueue` outlive the back end.
std::unique_ptr<DesktopBackend> chooseDesktopBackend(const Clock& clock, MainQueue& mainQueue,
                                                     std::string* failure);

}  // namespace vt
