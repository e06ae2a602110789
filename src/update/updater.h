#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "platform/main_queue.h"

namespace vt {

class Application;
class Archive;
class Dialogs;
class Files;
class Http;
class Processes;
class UpdateVerifier;
class UserDefaults;

// Keeps the installed application current. Shortly after start and then every six hours it asks
// the update server's feed whether a newer build exists; when one does it downloads the zipped
// application, unpacks it, has the platform verify it, and hands the swap to an installer process
// before the program ends. Only a check the user asked for reports its outcome, in an alert; the
// download, verification and install stay silent.
//
// Everything here runs on the main thread; unpacking and verification run on the background
// queue and hand their result back to the main queue.
class Updater {
 public:
  struct Services {
    MainQueue& mainQueue;
    WorkQueue& background;
    Files& files;
    Processes& processes;
    const UserDefaults& defaults;
    Http& http;
    Archive& archive;
    UpdateVerifier& verifier;
    Application& application;
    Dialogs& dialogs;
  };

  static constexpr double kFirstCheckDelay = 60;
  static constexpr double kCheckInterval = 21600;
  static constexpr double kFeedTimeout = 60;
  static constexpr double kInstallRetryDelay = 30;
  // The user default that overrides the built-in server address.
  static constexpr const char* kServerDefault = "updateServer";
  static constexpr const char* kNoInfoMessage = "업데이트 정보를 못 받았어요";
  static constexpr const char* kFolderPrefix = "VelkinUpdate-";
  static constexpr const char* kArchiveName = "u.zip";
  static constexpr const char* kShell = "/bin/sh";
  // Run as `sh -c <script> velkintouch-installer <pid> <installed bundle> <new bundle>
  // <launch command...>`; the paths only ever reach it as arguments.
  static const char* const kInstallerScript;

  // `builtInServer`: the update server's base address the program was built with; the user
  // default "updateServer" replaces it when set.
  Updater(const Services& services, std::string builtInServer);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  static Updater& shared();

  // The first check 60 s from now, then one every 21600 s.
  void start();
  // One check; ignored while another check, download or install is in progress.
  void check(bool manual = false);

  // The version for display: "CFBundleShortVersionString", or "?".
  std::string version() const;
  // The build number compared with the feed's: "CFBundleVersion" as a decimal integer, or 0.
  std::int64_t build() const;
  // The bundle's file name without its extension, spaces turned into "-"; absent when the
  // program runs from no bundle.
  std::optional<std::string> slug() const;
  // <server>/update/<slug>.json; absent without a bundle or a usable server address (an HTTPS
  // address, or plain HTTP to this machine).
  std::optional<std::string> feed() const;

  bool busy() const { return busy_; }
  // Consulted just before installing; while it answers false the install waits 30 s and asks
  // again (a check stays blocked meanwhile). The default always answers true.
  void setCanInstall(std::function<bool()> canInstall) { canInstall_ = std::move(canInstall); }

 private:
  // One update on its way from download to install.
  struct Candidate {
    std::string folder;           // VelkinUpdate-<UUID> in the temporary folder
    std::string archive;          // the download, inside `folder`
    std::string bundle;           // the bundle unpacked from it
    std::string installedBundle;  // the running application's bundle
    std::optional<std::string> signature;
  };

  void received(bool manual, const std::string& installedBundle,
                const std::optional<std::string>& body);
  void downloaded(bool written, const Candidate& candidate);
  void verify(const Candidate& candidate);
  void install(const Candidate& candidate);
  // Back to idle on the main queue, showing `message` when there is one.
  void finish(std::optional<std::string> message);
  std::optional<std::string> server() const;
  std::string newUuid();

  Services services_;
  std::string builtInServer_;
  std::function<bool()> canInstall_ = [] { return true; };
  bool busy_ = false;
  Timer timer_;
  Timer firstCheck_;
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace vt
