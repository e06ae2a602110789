#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/workspace.h"

namespace vt {

class Processes;
class XdgApplications;

// Where the running applications come from: the window system knows them (which windows belong
// to which program, which one has the focus), the application data does not.
class RunningApplicationsSource {
 public:
  virtual ~RunningApplicationsSource() = default;
  // Every running application, their bundle identifiers being desktop file ids.
  virtual std::vector<RunningApp> list() = 0;
  // The application with the focus; absent when none has it.
  virtual RunningApp frontmost() = 0;
};

// The answer without a window system: nothing runs, nothing is in front.
class NoRunningApplications : public RunningApplicationsSource {
 public:
  std::vector<RunningApp> list() override { return {}; }
  RunningApp frontmost() override { return nullptr; }
};

// The Linux desktop's workspace. An application's "bundle" is its desktop entry and its bundle
// identifier the desktop file id; applications start from their entry's Exec as an argument
// list, never through a shell. Files and addresses open with "xdg-open", the user's default
// choices come from the XDG mimeapps.list files. Running applications come from `running`.
class LinuxWorkspace : public Workspace {
 public:
  static constexpr const char* kOpener = "xdg-open";
  static constexpr const char* kOwnIdentifier = "velkintouch.desktop";

  // `opener` is the program that opens files and addresses (tests give a stand-in).
  LinuxWorkspace(XdgApplications& applications, Processes& processes,
                 RunningApplicationsSource& running, std::string opener = kOpener,
                 std::optional<std::string> ownIdentifier = std::string(kOwnIdentifier));

  std::vector<RunningApp> runningApplications() override { return running_.list(); }
  RunningApp frontmostApplication() override { return running_.frontmost(); }
  RunningApp runningApplication(int pid) override;

  // The desktop file id of the entry at `path`; absent when it is no entry that can start.
  std::optional<std::string> bundleIdentifier(const std::string& path) override;
  std::optional<std::string> ownBundleIdentifier() override { return ownIdentifier_; }

  // `path` is a desktop entry (started from its Exec) or a program (started without
  // arguments). With `activate`, an application that already runs is brought forward instead.
  bool openApplication(const std::string& path, bool activate) override;
  // Hands the file to the opener; a relative path goes as "./path", so a name such as "-h" is
  // never read as an option. False for an empty path or when the opener cannot start.
  bool openFile(const std::string& path) override;
  // Hands the address to the opener when it names a scheme ("https:", "mailto:") and holds no
  // spaces or control characters; anything else could be read as a file or an option.
  bool openAddress(const std::string& address) override;
  // The desktop entry of the default handler of the address's scheme
  // ("x-scheme-handler/https", then "x-scheme-handler/http" for https addresses).
  std::optional<std::string> applicationForAddress(const std::string& address) override;

  // The scheme of an address ("https" of "https://example.com"), lower case; absent when it
  // names none.
  static std::optional<std::string> schemeOf(const std::string& address);

 private:
  XdgApplications& applications_;
  Processes& processes_;
  RunningApplicationsSource& running_;
  std::string opener_;
  std::optional<std::string> ownIdentifier_;
};

}  // namespace vt
