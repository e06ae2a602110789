/*
 * Maps the names a binding gives to installed desktop entries and starts them through their Exec.
 * resolve splits a name into ";"-separated alternatives and asks XdgApplications about each one,
 * either for a MIME type's default or by id or name. openApp, findApp and the file manager queries
 * build on resolve or on atPath. Names that nothing answers to go to the MissingReport callback.
 */
#include "platform/linux/xdg_launching.h"

#include <algorithm>
#include <string_view>

#include "platform/linux/xdg_applications.h"
#include "platform/processes.h"

namespace vt {

namespace {

// "type/subtype" with a non-empty part on each side of one "/": never a path or a name.
bool isMimeType(std::string_view text) {
  // Example: "text/plain" passes, while "/usr/bin" (slash at 0), "a/b/c" (second slash) and
  // "text/" (nothing after the slash) fail.
  const auto slash = text.find('/');
  return slash != std::string_view::npos && slash > 0 && slash + 1 < text.size() &&
         text.find('/', slash + 1) == std::string_view::npos &&
         text.find(' ') == std::string_view::npos;
}

std::string trimmed(std::string_view text) {
  // Only spaces and tabs are stripped, so "  a b \t" gives "a b" and an all-blank text gives
  // empty.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

}  // namespace

XdgLaunching::XdgLaunching(XdgApplications& applications, Processes& processes,
                           MissingReport missing)
    : applications_(applications), processes_(processes), missing_(std::move(missing)) {}

std::optional<InstalledApplication> XdgLaunching::resolve(const std::string& name) const {
  std::string_view rest = name;
  while (!rest.empty()) {
    // A piece without ";" runs to the end, and then remove_prefix takes the whole rest, ending the
    // loop. Example: "x;;y" tries "x", skips the empty middle, then tries "y".
    const auto end = std::min(rest.find(';'), rest.size());
    const std::string alternative = trimmed(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (alternative.empty()) continue;
    auto app = isMimeType(alternative) ? applications_.defaultFor(alternative)
                                       : applications_.find(alternative);
    // The first alternative that resolves wins, and later ones are never looked up.
    if (app) return app;
  }
  return std::nullopt;
}

void XdgLaunching::openApp(const std::string& nameOrPath) {
  auto app = nameOrPath.starts_with('/') ? applications_.atPath(nameOrPath) : resolve(nameOrPath);
  if (app) {
    // When an entry is found but commandFor yields none, nothing is started and the program
    // fallback below is not tried.
    if (auto command = commandFor(*app)) startCommand(processes_, *command);
    return;
  }
  // A relative path ("bin/tool") would depend on the folder the program was started in.
  bool bareName = nameOrPath.find('/') == std::string::npos;
  // Only absolute paths and bare names reach isRunnableProgram; any other text containing "/" goes
  // straight to reportMissing.
  if ((nameOrPath.starts_with('/') || bareName) && isRunnableProgram(nameOrPath))
    processes_.launch(nameOrPath, {});
  else
    reportMissing(nameOrPath);
}

std::optional<std::string> XdgLaunching::findApp(const std::string& name) const {
  if (auto app = resolve(name)) return app->path;
  return std::nullopt;
}

std::optional<std::string> XdgLaunching::appName(const std::string& location) const {
  if (auto app = applications_.atPath(location)) return app->entry.name;
  return std::nullopt;
}

void XdgLaunching::reportMissing(const std::string& what) {
  // With an empty MissingReport, the report is dropped.
  if (missing_) missing_(what);
}

void XdgLaunching::openNewWindow(const std::string& location) {
  auto app = applications_.atPath(location);
  if (!app) return;
  // The flag goes after the expanded Exec as an extra argument; a location that is not a startable
  // entry does nothing.
  if (auto command = commandFor(*app, std::nullopt, {"--new-window"}))
    startCommand(processes_, *command);
}

const std::set<std::string>& XdgLaunching::newWindowBrowsers() {
  // This function-local static is built once on first call and shared by every instance.
  static const std::set<std::string> browsers{"google-chrome.desktop",
                                              "google-chrome-beta.desktop",
                                              "google-chrome-unstable.desktop",
                                              "chromium.desktop",
                                              "chromium-browser.desktop",
                                              "org.chromium.Chromium.desktop",
                                              "brave-browser.desktop",
                                              "microsoft-edge.desktop",
                                              "microsoft-edge-beta.desktop",
                                              "com.microsoft.Edge.desktop",
                                              "vivaldi-stable.desktop",
                                              "opera.desktop",
                                              "naver-whale.desktop",
                                              "firefox.desktop",
                                              "firefox-esr.desktop"};
  return browsers;
}

bool XdgLaunching::takesNewWindowFlag(const std::string& identifier) const {
  if (newWindowBrowsers().count(identifier) > 0) return true;
  constexpr std::string_view kSuffix = ".desktop";
  if (!identifier.ends_with(kSuffix)) return false;
  // Only ids ending in ".desktop" are tried this way; for example, "a.b.C.desktop" is asked about
  // as "a.b.C".
  return Launching::bundleTakesNewWindowFlag(
      identifier.substr(0, identifier.size() - kSuffix.size()));
}

std::optional<std::string> XdgLaunching::fileManager() const {
  // Both file manager queries look up the default for "inode/directory" anew on each call; this
  // one returns the entry's path, the next its id.
  if (auto app = applications_.defaultFor("inode/directory")) return app->path;
  return std::nullopt;
}

std::optional<std::string> XdgLaunching::fileManagerIdentifier() const {
  if (auto app = applications_.defaultFor("inode/directory")) return app->id;
  return std::nullopt;
}

}  // namespace vt
