#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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
// download and verification stay silent. An install location the user cannot write is reported
// once per run instead of quitting for an install that cannot happen.
//
// Before an install starts, its build is written to "update-tried.json" in the settings folder.
// A program that finds that build still newer than itself was put back by a failed install (a
// full disk, a folder it may not write), so automatic checks leave that build alone instead of
// downloading and failing it again after every restart; a check the user asks for tries it
// again, and a newer build is taken as usual.
//
// Everything of one update lives in a folder of its own that only the user can enter, made fresh
// for it and removed when the update fails or is refused (the installer removes it after a
// successful swap). The archive is opened once; the signature check and the unpacking read that
// same open file, so nothing can be slipped in between them.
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
  // Why, added to kNoInfoMessage as " (" + reason + ")".
  static constexpr const char* kNoBundleReason = "업데이트할 설치 폴더가 없어요";
  static constexpr const char* kNoServerReason = "업데이트 서버 주소가 없거나 올바르지 않아요";
  static constexpr const char* kNoAnswerReason = "서버에서 응답을 받지 못했어요";
  static constexpr const char* kBadAnswerReason = "서버의 응답이 올바르지 않아요";
  static constexpr const char* kUnsafeAddressReason = "내려받을 주소가 안전하지 않아요";
  // Followed by " (" + the folder that holds the bundle + ")".
  static constexpr const char* kCannotInstallMessage = "업데이트를 설치할 수 없어요";
  static constexpr const char* kFolderPrefix = "VelkinUpdate-";
  static constexpr const char* kArchiveName = "u.zip";
  // In the settings folder: {"build": <the build the last install was started for>}.
  static constexpr const char* kTriedFile = "update-tried.json";
  static constexpr const char* kShell = "/bin/sh";
  // Run as `sh -c <script> velkintouch-installer <pid> <installed bundle> <update folder>
  // <new bundle> <launch command...>`; the paths only ever reach it as arguments. It takes the
  // new bundle only from inside the update folder, removes that folder when done, and always
  // ends by running the launch command: the new version, or the old one put back when anything
  // failed.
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
    std::string folder;           // the private VelkinUpdate-XXXXXX in the temporary folder
    std::string archive;          // the download, inside `folder`
    std::string bundle;           // the bundle unpacked from it
    std::string installedBundle;  // the running application's bundle
    std::int64_t build = 0;       // the build the feed offers it as
    bool manual = false;          // the user asked for this check
    std::optional<std::string> signature;
  };

  void received(bool manual, const std::string& installedBundle,
                const std::optional<std::string>& body);
  void downloaded(bool written, const Candidate& candidate);
  void verify(const Candidate& candidate);
  void install(const Candidate& candidate);
  // Removes what the update left behind and goes back to idle.
  void discard(const Candidate& candidate);
  // Back to idle on the main queue, showing `message` when there is one.
  void finish(std::optional<std::string> message);
  // Back to idle; a manual check says why it got no usable feed.
  void failCheck(bool manual, const char* reason);
  // The build of an install that was started but left an older build running; the record is
  // dropped once the running build has caught up with it.
  std::optional<std::int64_t> failedInstall();
  bool rememberInstall(std::int64_t build);
  std::string triedFile();
  std::optional<std::string> server() const;

  Services services_;
  std::string builtInServer_;
  std::function<bool()> canInstall_ = [] { return true; };
  bool busy_ = false;
  Timer timer_;
  Timer firstCheck_;
  bool toldCannotInstall_ = false;
};

}  // namespace vt
