/*
 * Carries out one letter binding by dispatching on its kind to key presses, window moves, app
 * launches or platform calls. Services bundles references to the platform's parts, so a runner
 * owns none of them and they must outlive it; the key profile is held by pointer for the same
 * reason. Several kinds first try a direct platform call and post the profile's key combination
 * only when that call is missing or reports it did nothing. Values that are key combinations go
 * through Shortcut::parse, and one that does not parse sends nothing.
 */
#include "actions/action_runner.h"

#include <cctype>

#include "actions/action_kind.h"
#include "actions/app_launcher.h"
#include "actions/char_action.h"
#include "actions/key_profile.h"
#include "actions/shortcut.h"
#include "platform/files.h"
#include "platform/function_lookup.h"
#include "platform/keyboard.h"
#include "platform/launching.h"
#include "platform/platform.h"
#include "platform/workspace.h"

namespace vt {

// Dereferences the pointers held by Platform::current(), so each of them must be set before the
// first call.
ActionRunner::Services ActionRunner::Services::shared() {
  Platform& platform = Platform::current();
  return Services{*platform.keyboard,   *platform.clock,     *platform.files,
                  *platform.workspace,  *platform.functions, WindowMover::Services::shared(),
                  AppLauncher::shared()};
}

// Defaults to the macOS key profile; shared() uses the platform's own profile instead.
ActionRunner::ActionRunner(Services services) : ActionRunner(services, KeyProfile::macOS()) {}

ActionRunner::ActionRunner(Services services, const KeyProfile& keys)
    : services_(services), keys_(&keys) {}

ActionRunner& ActionRunner::shared() {
  // Created on first call and never deleted, so it stays usable for the whole run; later changes
  // to Platform::current() are not picked up by it.
  static ActionRunner* instance = new ActionRunner(Services::shared(), *Platform::current().keys);
  return *instance;
}

void ActionRunner::post(std::string_view combination) {
  if (auto parsed = Shortcut::parse(combination)) parsed->post(services_.keyboard, services_.clock);
}

void ActionRunner::postKeyOf(ActionKind kind) {
  if (auto combination = keys_->combination(kind)) post(*combination);
}

bool ActionRunner::dockNotification(const std::string& name) {
  // When the lookup finds nothing, the call tests false and is never invoked, so the caller falls
  // back to its key.
  auto call = services_.functions.lookup(FunctionLookup::kDockNotificationCall);
  // The platform answers whether it carried the command out; where it cannot, the key falls back.
  return call && call({name});
}

void ActionRunner::media(int keyType) {
  // Each media key is sent as a press then a release; the first argument puts the key type above
  // bit 16 and the press or release code below it, so keyType 1 gives 65536 + 0xA00 = 68096 for
  // the press.
  constexpr std::uint64_t kPress = 0xA00;
  constexpr std::uint64_t kRelease = 0xB00;
  std::int64_t type = static_cast<std::int64_t>(keyType) * 65536;
  services_.keyboard.postMediaKey(type + static_cast<std::int64_t>(kPress), kPress);
  services_.keyboard.postMediaKey(type + static_cast<std::int64_t>(kRelease), kRelease);
}

std::string ActionRunner::webAddress(std::string_view value) {
  std::string address = trimSpacesAndTabs(value);
  if (address.empty()) return address;
  if (address.find("://") == std::string::npos) address = "https://" + address;
  return address;
}

// Refuses control bytes, space, DEL and the listed punctuation, and requires each % to begin a
// two-hex-digit escape; bytes from 0x80 up pass. For "a%2" the % sits at 1 and 1 + 2 reaches the
// end, so it fails.
bool ActionRunner::isWellFormedAddress(std::string_view address) {
  if (address.empty()) return false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    auto c = static_cast<unsigned char>(address[i]);
    if (c <= 0x20 || c == 0x7F) return false;
    switch (c) {
      case '"':
      case '<':
      case '>':
      case '\\':
      case '^':
      case '`':
      case '{':
      case '|':
      case '}':
        return false;
      case '%':
        if (i + 2 >= address.size() || !std::isxdigit(static_cast<unsigned char>(address[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(address[i + 2])))
          return false;
        break;
      default:
        break;
    }
  }
  return true;
}

void ActionRunner::run(const CharAction& action) {
  WindowMover::Services& windows = services_.windows;
  AppLauncher& launcher = services_.launcher;
  switch (action.kind) {
    // These kinds do nothing but post the profile's key combination.
    case ActionKind::newTab:
    case ActionKind::reopenTab:
    case ActionKind::refresh:
    case ActionKind::appSwitcher:
    case ActionKind::captureClipboard:
    case ActionKind::captureFile:
    case ActionKind::newDoc:
    case ActionKind::openDoc:
    case ActionKind::save:
    case ActionKind::copy:
    case ActionKind::paste:
      postKeyOf(action.kind);
      return;
    case ActionKind::closeTab:
      // A sheet or dialog in front would swallow command-W; answer it instead.
      if (WindowMover::pressDefaultButtonIfDialog(windows)) return;
      postKeyOf(action.kind);
      return;
    case ActionKind::quit:
      launcher.quitFront();
      return;
    case ActionKind::hide:
      WindowMover::hideApp(windows);
      return;
    case ActionKind::fullScreen:
      WindowMover::toggleFullScreen(windows);
      return;
    case ActionKind::minimize:
      WindowMover::minimize(windows);
      return;
    case ActionKind::zoom:
      WindowMover::pressZoom(windows);
      return;
    case ActionKind::maximize:
      WindowMover::maximize(windows, WindowMover::Part::full);
      return;
    case ActionKind::maximizeLeft:
      WindowMover::maximize(windows, WindowMover::Part::left);
      return;
    case ActionKind::maximizeRight:
      WindowMover::maximize(windows, WindowMover::Part::right);
      return;
    case ActionKind::unmaximize:
      WindowMover::unmaximize(windows);
      return;
    case ActionKind::showDesktop:
      if (!dockNotification("com.apple.showdesktop.awake")) postKeyOf(action.kind);
      return;
    case ActionKind::missionControl:
      if (!dockNotification("com.apple.expose.awake")) postKeyOf(action.kind);
      return;
    case ActionKind::launchpad:
      // Prefers opening the app library when the platform names one and it exists on disk;
      // otherwise the Dock notification, and the key only if that also does nothing.
      if (auto library = launcher.launching().appLibrary();
          library && services_.files.exists(*library))
        launcher.openApp(*library);
      else if (!dockNotification("com.apple.launchpad.toggle"))
        postKeyOf(action.kind);
      return;
    case ActionKind::appWindows:
      if (!dockNotification("com.apple.expose.front.awake")) postKeyOf(action.kind);
      return;
    case ActionKind::onePasswordFill:
    case ActionKind::onePasswordQuick:
      // An empty value posts the profile's combination; a non-empty one is posted as written, and
      // if it does not parse nothing is sent, with no fallback to the default.
      if (action.value.empty())
        postKeyOf(action.kind);
      else
        post(action.value);
      return;
    case ActionKind::playPause:
      media(kPlayPause);
      return;
    case ActionKind::nextTrack:
      media(kNextTrack);
      return;
    case ActionKind::previousTrack:
      media(kPreviousTrack);
      return;
    case ActionKind::volumeUp:
      media(kSoundUp);
      return;
    case ActionKind::volumeDown:
      media(kSoundDown);
      return;
    case ActionKind::browser:
      // The browser is whichever app the workspace would open the probe address with; when there
      // is none the missing role is reported instead.
      if (auto browser = services_.workspace.applicationForAddress(kBrowserProbeAddress))
        launcher.openHere(*browser);
      else
        launcher.launching().reportMissing(kBrowserRole);
      return;
    case ActionKind::finder:
      if (auto fileManager = launcher.launching().fileManager())
        launcher.openHere(*fileManager);
      else
        launcher.launching().reportMissing(kFileManagerRole);
      return;
    case ActionKind::openApp:
      // A value that resolves to an app location opens that location; otherwise the raw value goes
      // to openApp unchanged.
      if (auto location = launcher.appURL(action.value))
        launcher.openHere(*location);
      else
        launcher.openApp(action.value);
      return;
    case ActionKind::openFile:
      // An empty value does nothing, so the workspace is never asked to open an empty path.
      if (!action.value.empty()) services_.workspace.openFile(action.value);
      return;
    case ActionKind::openWebsite: {
      std::string address = webAddress(action.value);
      // An address that fails the check is dropped without any report.
      if (isWellFormedAddress(address)) services_.workspace.openAddress(address);
      return;
    }
    case ActionKind::shortcut:
      // The value is the whole combination; one that does not parse sends no keys.
      post(action.value);
      return;
  }
}

}  // namespace vt
