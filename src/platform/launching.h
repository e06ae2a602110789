#pragma once

#include <optional>
#include <set>
#include <string>

namespace vt {

// How one desktop finds and starts applications: where names are looked up, what starts a
// program, and which applications play the file manager and the application library. The app
// launcher's logic (opening on the current space, quitting the front application) is the same
// everywhere and asks this for the desktop's part. Main thread only; nothing is reported.
class Launching {
 public:
  virtual ~Launching() = default;

  // Starts the application `nameOrPath` names (trimmed, not empty) without asking the workspace
  // first: a path ("/...") as it stands, a name however the desktop resolves names.
  virtual void openApp(const std::string& nameOrPath) = 0;
  // The location of the installed application a name (trimmed, not empty, not a path) names;
  // none when no application answers to it.
  virtual std::optional<std::string> findApp(const std::string& name) const = 0;
  // The name the desktop shows for the application at `location` (in Korean where it has
  // one); none where the location's own name is the one shown.
  virtual std::optional<std::string> appName(const std::string& location) const {
    (void)location;
    return std::nullopt;
  }
  // Starts the application at `location` once more, asking the new instance for a new window.
  virtual void openNewWindow(const std::string& location) = 0;
  // Whether the application with that identifier opens a new window when started again that way.
  virtual bool takesNewWindowFlag(const std::string& identifier) const = 0;

  // The file manager's location and identifier; none when the desktop names none.
  virtual std::optional<std::string> fileManager() const = 0;
  virtual std::optional<std::string> fileManagerIdentifier() const = 0;
  // The application that lists every installed application, where the desktop has one as a
  // program (it may still be missing on disk); none elsewhere.
  virtual std::optional<std::string> appLibrary() const = 0;

  // macOS's Chromium browsers, by bundle identifier.
  static const std::set<std::string>& chromium();
  // Whether the browser with that macOS bundle identifier opens a new window when started again
  // with "--new-window"; other desktops ask it for packages named after the bundle identifier.
  static bool bundleTakesNewWindowFlag(const std::string& bundleId);
  // Tells the user that the application a binding asks for (`what`, as the binding names it)
  // cannot be found. Desktops whose own launcher reports this say nothing here.
  virtual void reportMissing(const std::string& what) { (void)what; }
};

}  // namespace vt
