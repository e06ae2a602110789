/*
 * Opens applications by name or path, brings a running application forward with a window on the
 * current desktop space, and quits the front application while passing the focus to the
 * application behind it. Launch requests are trimmed and handed to a `Launching`: either an owned
 * `OpenCommandLaunching` built from `Locations`, or one supplied together with a `KeyProfile`.
 * `openHere` chains `waitFront`, `askForWindow` and `waitForWindow` through retries on the main
 * queue, and each step captures by value what the next one needs. `quitFront` picks the successor
 * before posting the quit key, polls for termination on the background queue, then goes back to
 * the main queue to activate.
 */
#include "actions/app_launcher.h"

#include <algorithm>

#include "actions/key_profile.h"
#include "actions/shortcut.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/main_queue.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "platform/window_list.h"

namespace vt {

// Only spaces and tabs are trimmed. For " \tSafari\n", first is 2 and last is 8, so the result is
// "Safari\n" with the line break kept. Empty or all-blank text gives npos, so the result is empty.
std::string trimSpacesAndTabs(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Every service is bound to the process-wide Platform, and its pointers are dereferenced without a
// check, so they have to be set before the first call.
AppLauncher::Services AppLauncher::Services::shared() {
  Platform& platform = Platform::current();
  return Services{*platform.files,      *platform.processes, *platform.workspace,
                  *platform.windowList, *platform.keyboard,  *platform.clock,
                  *platform.mainQueue,  *platform.background};
}

// Search order decides the result, because findApp returns the first folder that holds the bundle.
// An application in /Applications wins over one with the same name in the home folder.
AppLauncher::Locations AppLauncher::Locations::standard(const std::string& homeFolder) {
  return Locations{{"/Applications", "/System/Applications", "/Applications/Utilities",
                    homeFolder + "/Applications", "/System/Applications/Utilities"},
                   "/System/Library/CoreServices/Finder.app",
                   "/System/Applications/Apps.app"};
}

// The root is prefixed as plain text, so it should carry no trailing slash: "/sim" turns
// "/Applications" into "/sim/Applications".
AppLauncher::Locations AppLauncher::Locations::under(const std::string& root) const {
  Locations moved = *this;
  for (auto& folder : moved.searchFolders) folder.insert(0, root);
  moved.fileManager = root + fileManager;
  moved.appLibrary = root + appLibrary;
  return moved;
}

// launching_ takes the address of the owned launching. This works because ownLaunching_ is
// declared before launching_ and is therefore constructed first.
AppLauncher::AppLauncher(Services services, Locations locations)
    : services_(services),
      ownLaunching_(std::make_unique<OpenCommandLaunching>(services.files, services.processes,
                                                           std::move(locations))),
      launching_(ownLaunching_.get()),
      keys_(&KeyProfile::macOS()) {}

// ownLaunching_ stays empty here, so the caller keeps ownership of launching and keys.
AppLauncher::AppLauncher(Services services, Launching& launching, const KeyProfile& keys)
    : services_(services), launching_(&launching), keys_(&keys) {}

// The launcher is created on first use and never destroyed. The platform's launching and keys are
// dereferenced at that moment.
AppLauncher& AppLauncher::shared() {
  static AppLauncher* instance = [] {
    Platform& platform = Platform::current();
    return new AppLauncher(Services::shared(), *platform.launching, *platform.keys);
  }();
  return *instance;
}

// --- tables ---

std::string AppLauncher::newWindowKey(const std::string& bundleId) {
  // Always answers from the macOS profile, never from the profile a particular launcher was built
  // with.
  return KeyProfile::macOS().newWindowKey(bundleId);
}

// --- the open command's desktop ---

OpenCommandLaunching::OpenCommandLaunching(Files& files, Processes& processes,
                                           AppLauncher::Locations locations)
    : files_(files), processes_(processes), locations_(std::move(locations)) {}

// A leading slash marks a path, which is opened directly. Anything else goes after -a, so the open
// command resolves it as an application name.
void OpenCommandLaunching::openApp(const std::string& nameOrPath) {
  if (nameOrPath.starts_with('/'))
    processes_.launch(AppLauncher::kOpenCommand, {nameOrPath});
  else
    processes_.launch(AppLauncher::kOpenCommand, {"-a", nameOrPath});
}

std::optional<std::string> OpenCommandLaunching::findApp(const std::string& name) const {
  // The suffix is added only when it is missing, so "Safari" and "Safari.app" both probe
  // "<folder>/Safari.app".
  std::string fileName = name.ends_with(".app") ? name : name + ".app";
  for (const auto& folder : locations_.searchFolders) {
    std::string candidate = joinPath(folder, fileName);
    if (files_.exists(candidate)) return candidate;
  }
  return std::nullopt;
}

void OpenCommandLaunching::openNewWindow(const std::string& location) {
  // -n starts another instance even when one is running, and the arguments after --args reach that
  // instance.
  processes_.launch(AppLauncher::kOpenCommand, {"-na", location, "--args", "--new-window"});
}

bool OpenCommandLaunching::takesNewWindowFlag(const std::string& identifier) const {
  return Launching::bundleTakesNewWindowFlag(identifier);
}

// --- launching ---

void AppLauncher::openApp(const std::string& nameOrPath) {
  // Trims first, so a pasted name with spaces around it still resolves. Text that is empty after
  // trimming does nothing.
  std::string target = trimSpacesAndTabs(nameOrPath);
  if (!target.empty()) launching_->openApp(target);
}

std::optional<std::string> AppLauncher::appURL(const std::string& nameOrPath) const {
  std::string target = trimSpacesAndTabs(nameOrPath);
  if (target.empty()) return std::nullopt;
  // A path is returned without checking that it exists; only names are looked up.
  if (target.front() == '/') return target;
  return launching_->findApp(target);
}

bool AppLauncher::hasWindowHere(const std::vector<int>& pids) {
  for (const auto& window : services_.windowList.onScreenWindows()) {
    auto owner = windowinfo::integer<std::int32_t>(window, windowinfo::kOwnerPID);
    auto layer = windowinfo::integer<int>(window, windowinfo::kLayer);
    // Windows without an owner or layer, or on any layer other than 0, are skipped. One match
    // among pids is enough.
    if (!owner || !layer || *layer != 0) continue;
    if (std::find(pids.begin(), pids.end(), *owner) != pids.end()) return true;
  }
  return false;
}

void AppLauncher::postCombination(const std::optional<std::string>& text) {
  // Absent text, or text that Shortcut::parse rejects, posts nothing.
  if (!text) return;
  if (auto combination = Shortcut::parse(*text))
    combination->post(services_.keyboard, services_.clock);
}

void AppLauncher::openHere(const std::string& location) {
  auto bundleId = services_.workspace.bundleIdentifier(location);
  // Without a bundle identifier the location cannot be matched to running processes, so it is
  // simply opened.
  if (!bundleId) {
    openApp(location);
    return;
  }
  std::vector<RunningApp> running;
  // Several instances can share one identifier. Terminated ones are dropped so their pids are not
  // waited on.
  for (auto& app : services_.workspace.applicationsWithBundleIdentifier(*bundleId))
    if (!app->isTerminated()) running.push_back(app);
  // Not running at all, so the workspace opens it.
  if (running.empty()) {
    services_.workspace.openApplication(location, true);
    return;
  }
  std::vector<int> pids;
  pids.reserve(running.size());
  for (auto& app : running) pids.push_back(app->processIdentifier());
  // It already has a window on this space, so opening it cannot move the user to another space.
  if (hasWindowHere(pids)) {
    services_.workspace.openApplication(location, true);
    return;
  }
  // Running, but with no window on this space: activating it alone would switch the user to
  // the space where its windows are, so ask it for a new window here instead.
  RunningApp app = running.front();
  app->activate();
  // Waits for the app to become frontmost for up to 25 retries 0.02 s apart, so the new-window key
  // can go to the foreground process when possible.
  waitFront(app, kFrontTries,
            [this, app, pids, location, id = *bundleId] { askForWindow(app, pids, location, id); });
}

void AppLauncher::askForWindow(const RunningApp& app, const std::vector<int>& pids,
                               const std::string& location, const std::string& bundleId) {
  // If the profile's entry does not parse, key is empty. No key is posted, but the wait still
  // runs, so a window that appears anyway is still noticed.
  auto key = Shortcut::parse(keys_->newWindowKey(bundleId));
  if (key) {
    RunningApp front = services_.workspace.frontmostApplication();
    // If activation did not bring the app forward, the key is addressed to its pid instead of
    // going to whatever is frontmost.
    if (front && front->processIdentifier() == app->processIdentifier())
      key->post(services_.keyboard, services_.clock);
    else
      key->postToPid(services_.keyboard, services_.clock, app->processIdentifier());
  }
  // Gives the app up to 20 retries 0.03 s apart (about 0.6 s) before falling back.
  waitForWindow(pids, kWindowTries, [this, app, pids, location, bundleId, key](bool appeared) {
    if (appeared) {
      app->activate();
      return;
    }
    if (launching_->takesNewWindowFlag(bundleId)) {
      // These browsers ignore a key sent to a process in the background; a second start asks
      // the running instance for a new window.
      launching_->openNewWindow(location);
      return;
    }
    if (!key) return;
    // The second attempt goes by pid. After up to 15 more retries the app is activated, whether or
    // not a window appeared.
    key->postToPid(services_.keyboard, services_.clock, app->processIdentifier());
    waitForWindow(pids, kSecondWindowTries, [app](bool) { app->activate(); });
  });
}

// tries counts the remaining retries, and each retry reschedules itself 0.02 s later with one
// fewer. With 25 tries, an app that never comes forward gets then after 25 × 0.02 = 0.5 s plus the
// 0.03 s settle delay.
void AppLauncher::waitFront(const RunningApp& app, int tries, std::function<void()> then) {
  RunningApp front = services_.workspace.frontmostApplication();
  bool isFront = front && front->processIdentifier() == app->processIdentifier();
  if (tries < 1 || isFront) {
    // then always runs through the queue, never inline, even when the app is already in front.
    services_.mainQueue.schedule(kFrontSettleDelay, std::move(then));
    return;
  }
  services_.mainQueue.schedule(kFrontRetryDelay,
                               [this, app, tries, then = std::move(then)]() mutable {
                                 waitFront(app, tries - 1, std::move(then));
                               });
}

void AppLauncher::waitForWindow(std::vector<int> pids, int tries, std::function<void(bool)> then) {
  // Unlike waitFront, a hit calls then synchronously. On the first check this happens on the
  // caller's own stack.
  if (hasWindowHere(pids)) {
    then(true);
    return;
  }
  // tries = 20 means 21 checks in all: the immediate one plus 20 retries.
  if (tries < 1) {
    then(false);
    return;
  }
  services_.mainQueue.schedule(
      kWindowRetryDelay, [this, pids = std::move(pids), tries, then = std::move(then)]() mutable {
        waitForWindow(std::move(pids), tries - 1, std::move(then));
      });
}

// --- quitting ---

RunningApp AppLauncher::applicationBehind(const RunningApp& front) {
  // Our own pid is excluded, so our settings window never becomes the successor.
  int ownPid = services_.processes.currentPid();
  for (const auto& window : services_.windowList.onScreenWindows()) {
    // The first window that passes every filter decides the result, so the order onScreenWindows
    // returns matters.
    if (windowinfo::integer<int>(window, windowinfo::kLayer) != 0) continue;
    auto owner = windowinfo::integer<std::int32_t>(window, windowinfo::kOwnerPID);
    if (!owner || *owner == front->processIdentifier() || *owner == ownPid) continue;
    const WindowInfo& bounds = windowinfo::bounds(window);
    auto width = windowinfo::number(bounds, windowinfo::kWidth);
    auto height = windowinfo::number(bounds, windowinfo::kHeight);
    // A window without a size, or 80 or less in either direction, is skipped: 300×80 is passed
    // over, 300×81 is taken.
    if (!width || !height || *width <= kSmallWindow || *height <= kSmallWindow) continue;
    return services_.workspace.runningApplication(*owner);
  }
  return nullptr;
}

void AppLauncher::quitFront() {
  RunningApp front = services_.workspace.frontmostApplication();
  std::optional<std::string> quitKey = keys_->combination(ActionKind::quit);
  std::optional<std::string> fileManagerId = launching_->fileManagerIdentifier();
  // These cases get no follow-up: there is no front application, it is our own process, or it is
  // the file manager.
  if (!front || front->bundleIdentifier() == services_.workspace.ownBundleIdentifier() ||
      (fileManagerId && front->bundleIdentifier() == fileManagerId)) {
    // Our own settings window, or the file manager, which is never really quit: no follow-up.
    postCombination(quitKey);
    return;
  }
  // The successor is chosen before the quit key is posted, from the window list as it stands at
  // that moment.
  RunningApp next = applicationBehind(front);
  postCombination(quitKey);
  // Services is copied so the background task does not capture this. The copy refers to the same
  // service objects.
  Services services = services_;
  services_.background.async([services, front, next, fileManagerId] {
    bool gone = false;
    // Polls up to 40 times, 0.05 s apart, stopping as soon as the application has terminated.
    for (int check = 0; check < kQuitChecks && !gone; ++check) {
      services.clock.sleep(kQuitCheckInterval);
      gone = front->isTerminated();
    }
    // Still there after two seconds (it may be asking to save a document): leave it be.
    if (!gone) return;
    // Activation goes back to the main queue.
    services.mainQueue.post([services, next, fileManagerId] {
      // The successor may itself have quit during the wait. In that case the first running
      // file-manager instance is activated, when the desktop names one.
      if (next && !next->isTerminated()) {
        next->activate();
        return;
      }
      if (!fileManagerId) return;
      for (auto& app : services.workspace.applicationsWithBundleIdentifier(*fileManagerId)) {
        if (!app->isTerminated()) {
          app->activate();
          return;
        }
      }
    });
  });
}

}  // namespace vt
