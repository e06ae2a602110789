#pragma once

namespace vt {

class Clock;
class MainQueue;
class Files;
class UserDefaults;
class Processes;
class FunctionLookup;
class WorkQueue;
class Screens;
class Keyboard;
class Accessibility;
class Workspace;
class WindowList;
class Http;
class Archive;
class UpdateVerifier;
class Application;
class Dialogs;
class Panels;
class Pointer;
class EventTap;
class LoginItem;
class KeyMonitors;
class Choosers;
class Launching;
struct KeyProfile;

// The services of the operating system the logic may reach, gathered for wiring. Each service
// takes only the ones it needs through its constructor; this bundle exists so the program's
// entry, the replay tool and test fixtures can hand them around in one piece. Every service is
// required: `install` stops the program when one is missing, so none falls back to another
// desktop's behaviour in silence.
struct Platform {
  Clock* clock = nullptr;
  MainQueue* mainQueue = nullptr;
  Files* files = nullptr;
  UserDefaults* defaults = nullptr;
  Processes* processes = nullptr;
  FunctionLookup* functions = nullptr;
  WorkQueue* logQueue = nullptr;    // serial, for the diagnostic log
  WorkQueue* background = nullptr;  // for waits and downloads off the main thread
  Screens* screens = nullptr;
  Keyboard* keyboard = nullptr;  // synthetic key and media-key events
  Accessibility* accessibility = nullptr;
  Workspace* workspace = nullptr;
  WindowList* windowList = nullptr;
  Http* http = nullptr;
  Archive* archive = nullptr;
  UpdateVerifier* updateVerifier = nullptr;
  Application* application = nullptr;
  Dialogs* dialogs = nullptr;
  Panels* panels = nullptr;            // the stroke overlay's and the window-mode badge's panels
  Pointer* pointer = nullptr;          // hiding the system pointer
  EventTap* eventTap = nullptr;        // the system-wide event tap
  LoginItem* loginItem = nullptr;      // start at login
  KeyMonitors* keyMonitors = nullptr;  // key presses in the program's own windows
  Choosers* choosers = nullptr;        // modal text prompt and open panel
  Launching* launching = nullptr;      // how applications are found and started
  // The combinations the built-in kinds post (actions/key_profile.h).
  const KeyProfile* keys = nullptr;

  // The running program's platform, used only by the `shared()` accessors. Installed once by the
  // program's entry (or the replay tool), with every service set: a missing one is reported on
  // standard error and ends the program. Tests build their own objects and never use it.
  static Platform& current();
  static void install(const Platform& platform);
  static bool isInstalled();
};

}  // namespace vt
