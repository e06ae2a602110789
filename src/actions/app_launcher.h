#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/launching.h"
#include "platform/workspace.h"

namespace vt {

class Clock;
class Files;
class Keyboard;
class MainQueue;
class Processes;
class WindowList;
class WorkQueue;
struct KeyProfile;

// The text without the spaces and tabs at either end (line breaks are kept).
std::string trimSpacesAndTabs(std::string_view text);

// Brings applications to the user: opens them by name or path, makes a running application
// open a window on the current desktop space instead of switching the user to another space, and
// quits the front application handing the focus to the one behind it. What differs between
// desktops (how names are found and programs started, and the keys that ask for a new window or
// for quitting) comes from a `Launching` and a `KeyProfile`; without them it is the macOS form,
// through the open command.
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

  // Where the open command's desktop looks for applications by name, in order, and the
  // applications opened by their location: the file manager, and the application library of
  // newer systems (which replaced the full-screen launcher).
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

  // The macOS form: the open command and the folders in `locations`, with the macOS keys.
  AppLauncher(Services services, Locations locations);
  // Another desktop's form; `launching` and `keys` must outlive the launcher.
  AppLauncher(Services services, Launching& launching, const KeyProfile& keys);
  static AppLauncher& shared();

  Launching& launching() const { return *launching_; }
  const KeyProfile& keys() const { return *keys_; }

  // Starts the application the trimmed text names (a path as it stands, a name the way the
  // desktop resolves names). Nothing for an empty text.
  void openApp(const std::string& nameOrPath);
  // The location of an application: a path (taken as it is) or what the desktop finds for the
  // name (on macOS the first search folder holding "<name>.app"). None when nothing is found or
  // the text is empty.
  std::optional<std::string> appURL(const std::string& nameOrPath) const;
  // Opens or activates the application at `location` so that it has a window on the current
  // desktop space, asking a running application without one here for a new window.
  void openHere(const std::string& location);
  // Quits the front application and, once it has gone, activates the application whose window
  // the user was looking at behind it (the file manager when there is none).
  void quitFront();

  // Calls `then` once `app` is frontmost or after `tries` checks (0.03 s after the last check).
  void waitFront(const RunningApp& app, int tries, std::function<void()> then);
  // Calls `then(true)` as soon as one of `pids` has a normal window on the current space, or
  // `then(false)` after `tries` further checks 0.03 s apart. The first check is immediate.
  void waitForWindow(std::vector<int> pids, int tries, std::function<void(bool)> then);
  // Whether one of `pids` owns an on-screen window of layer 0 in the current space.
  bool hasWindowHere(const std::vector<int>& pids);

  // The combination that opens a new window in a macOS application ("cmd+n" for most).
  static std::string newWindowKey(const std::string& bundleId);

 private:
  void postCombination(const std::optional<std::string>& text);
  void askForWindow(const RunningApp& app, const std::vector<int>& pids,
                    const std::string& location, const std::string& bundleId);
  RunningApp applicationBehind(const RunningApp& front);

  Services services_;
  std::unique_ptr<Launching> ownLaunching_;
  Launching* launching_;
  const KeyProfile* keys_;
};

// The macOS desktop's launching: the open command "/usr/bin/open" ("-a NAME" for a name, the path
// alone for a path, "-na PATH --args --new-window" for a new instance) and application bundles
// "<name>.app" in the search folders.
class OpenCommandLaunching : public Launching {
 public:
  OpenCommandLaunching(Files& files, Processes& processes, AppLauncher::Locations locations);

  void openApp(const std::string& nameOrPath) override;
  std::optional<std::string> findApp(const std::string& name) const override;
  void openNewWindow(const std::string& location) override;
  bool takesNewWindowFlag(const std::string& identifier) const override;
  std::optional<std::string> fileManager() const override { return locations_.fileManager; }
  std::optional<std::string> fileManagerIdentifier() const override {
    return AppLauncher::kFileManagerId;
  }
  std::optional<std::string> appLibrary() const override { return locations_.appLibrary; }

  const AppLauncher::Locations& locations() const { return locations_; }

 private:
  Files& files_;
  Processes& processes_;
  AppLauncher::Locations locations_;
};

}  // namespace vt
