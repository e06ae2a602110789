#pragma once

#include <string>
#include <string_view>

#include "window/window_mover.h"

namespace vt {

class AppLauncher;
class Clock;
class Files;
class FunctionLookup;
class Keyboard;
class Workspace;
struct CharAction;
struct KeyProfile;
enum class ActionKind;

// Performs letter bindings: key combinations, window commands, the Dock's desktop commands,
// media keys, and opening applications, files and web addresses. Nothing is reported; a value
// that does not work ends the action quietly. The combinations the built-in kinds post are the
// desktop's (`KeyProfile`), chosen at construction.
class ActionRunner {
 public:
  struct Services {
    Keyboard& keyboard;
    Clock& clock;
    Files& files;
    Workspace& workspace;
    FunctionLookup& functions;
    WindowMover::Services windows;
    AppLauncher& launcher;

    static Services shared();
  };

  // Any well-formed web address serves: only the application that would open it matters.
  static constexpr const char* kBrowserProbeAddress = "https://www.example.com";
  // What a missing browser or file manager is reported as (where the desktop reports it).
  static constexpr const char* kBrowserRole = "웹 브라우저";
  static constexpr const char* kFileManagerRole = "파일 관리자";
  // Auxiliary-key types of the media keys.
  static constexpr int kSoundUp = 0;
  static constexpr int kSoundDown = 1;
  static constexpr int kPlayPause = 16;
  static constexpr int kNextTrack = 17;
  static constexpr int kPreviousTrack = 18;

  // `keys` must outlive the runner.
  explicit ActionRunner(Services services);
  ActionRunner(Services services, const KeyProfile& keys);
  static ActionRunner& shared();

  // Performs the binding's kind with its value (whether it is enabled is the caller's business).
  // Launch follow-ups run later on the main queue.
  void run(const CharAction& action);
  // One press and release of a media key.
  void media(int keyType);

  // The web address an "open website" value stands for: trimmed of spaces and tabs, with
  // "https://" put in front when it names no scheme; empty when nothing usable is left.
  static std::string webAddress(std::string_view value);
  // Whether a text can be handed to the desktop as an address: no spaces, control characters or
  // characters an address may not hold, and only complete percent escapes.
  static bool isWellFormedAddress(std::string_view address);

 private:
  void post(std::string_view combination);
  // Posts the desktop's combination for the kind, when it has one.
  void postKeyOf(ActionKind kind);
  // Sends a notification through the Dock's call; false when the call is not there.
  bool dockNotification(const std::string& name);

  Services services_;
  const KeyProfile* keys_;
};

}  // namespace vt
