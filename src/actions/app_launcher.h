#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workspace.h"

namespace vt {

class Clock;
class Files;
class Keyboard;
class MainQueue;
class Processes;
class WindowList;
class WorkQueue;

// The text without the spaces and tabs at either end (line breaks are kept).
std::string trimSpacesAndTabs(std::string_view text);

// Brings applications to the user: opens them by name or path, makes a running application
// open a window on the current desktop space instead of switching the user to another space, and
// quits the front application handing the focus to the one behind it.
//
// Follow-up steps (waiting for an application to come forward or to show a window) are scheduled
// on the main queue and never block it; the wait for a quitting application runs in the
// background. No failure is reported: a launch that cannot happen just does not.
class AppLauncher {
 public:
  struct Services {
    Files& files;
    Processes& processes;
    Workspace& workspace;
    WindowList& windowList;
    Keyboard& keyboard;
    Clock& clock;
    MainQueue& mainQueue;
    WorkQueue& background;

    static Services shared();
  };

  // Where applications are looked for by name, in order, and the applications opened by their
  // location: the file manager, and the application library of newer systems (which replaced
  // the full-screen launcher).
  struct Locations {
    std::vector<std::string> searchFolders;
    std::string fileManager;
    std::string appLibrary;

    // "/Applications", "/System/Applications", "/Applications/Utilities",
    // "<home>/Applications", "/System/Applications/Utilities"; the file manager in
    // "/System/Library/CoreServices", the library in "/System/Applications".
    static Locations standard(const std::string& homeFolder);
    // The same locations inside another root folder (a simulated desktop's file system).
    Locations under(const std::string& root) const;
  };

  static constexpr const char* kOpenCommand = "/usr/bin/open";
  static constexpr const char* kFileManagerId = "com.apple.finder";

  // Tries and pauses of the follow-up steps.
  static constexpr int kFrontTries = 25;
  static constexpr double kFrontRetryDelay = 0.02;
  static constexpr double kFrontSettleDelay = 0.03;
  static constexpr int kWindowTries = 20;
  static constexpr int kSecondWindowTries = 15;
  static constexpr double kWindowRetryDelay = 0.03;
  static constexpr int kQuitChecks = 40;
  static constexpr double kQuitCheckInterval = 0.05;
  // Windows this small or smaller (in either direction) are palettes and badges, not the window
  // the user was looking at.
  static constexpr double kSmallWindow = 80;

  AppLauncher(Services services, Locations locations);
  static AppLauncher& shared();

  const Locations& locations() const { return locations_; }

  // Starts the open command with the trimmed text: a path as its only argument, a name after
  // "-a". Nothing for an empty text.
  void openApp(const std::string& nameOrPath);
  // The location of an application bundle: a path (taken as it is) or the first search folder
  // holding "<name>.app". None when nothing is found or the text is empty.
  std::optional<std::string> appURL(const std::string& nameOrPath) const;
  // Opens or activates the application at `location` so that it has a window on the current
  // desktop space, asking a running application without one here for a new window.
  void openHere(const std::string& location);
  // Quits the front application and, once it has gone, activates the application whose window
  // the user was looking at behind it (the file manager when there is none).
  void quitFront();

  // Calls `then` once `app` is frontmost or after `tries` checks (0.03 s after the last check).
  void waitFront(RunningApp app, int tries, std::function<void()> then);
  // Calls `then(true)` as soon as one of `pids` has a normal window on the current space, or
  // `then(false)` after `tries` further checks 0.03 s apart. The first check is immediate.
  void waitForWindow(std::vector<int> pids, int tries, std::function<void(bool)> then);
  // Whether one of `pids` owns an on-screen window of layer 0 in the current space.
  bool hasWindowHere(const std::vector<int>& pids);

  // The combination that opens a new window in the application ("cmd+n" for most).
  static std::string newWindowKey(const std::string& bundleId);
  // Browsers that open a new window when started again with "--new-window".
  static const std::set<std::string>& chromium();
  static bool takesNewWindowFlag(const std::string& bundleId);

 private:
  void postCombination(const std::string& text);
  void askForWindow(RunningApp app, std::vector<int> pids, std::string location,
                    std::string bundleId);
  RunningApp applicationBehind(const RunningApp& front);

  Services services_;
  Locations locations_;
};

}  // namespace vt
