#include "settings/shortcut_recording.h"

#include "actions/config.h"
#include "actions/key_profile.h"
#include "actions/shortcut.h"
#include "gesture/event_blocker.h"
#include "platform/keyboard.h"
#include "settings/bindings.h"
#include "settings/settings_texts.h"

namespace vt {
namespace {

constexpr std::uint16_t kDeleteKey = 51;
constexpr std::uint16_t kEscapeKey = 53;
// Caps lock, the function key and device bits do not make a plain key a combination.
constexpr std::uint64_t kModifierMask =
    EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command;

}  // namespace

ShortcutRecording::ShortcutRecording(Config& config, EventBlocker& blocker,
                                     KeyMonitors& keyMonitors, const KeyProfile& keys,
                                     std::function<void()> changed)
    : config_(config),
      blocker_(blocker),
      keyMonitors_(keyMonitors),
      keys_(keys),
      changed_(std::move(changed)) {}

ShortcutRecording::~ShortcutRecording() {
  // Nothing may call into a flow that is gone.
  if (row_) blocker_.setOnRecord(nullptr);
  if (keyMonitor_) keyMonitors_.removeMonitor(*keyMonitor_);
}

void ShortcutRecording::start(const Uuid& id) {
  stop();
  row_ = id;
  // Where the tap sees no keys of the program's own windows (KWin), the local monitor hears them.
  if (blocker_.canRecord()) {
    blocker_.setOnRecord(
        [this, id](std::uint16_t keyCode, std::uint64_t flags) { recordKey(id, keyCode, flags); });
    changed_();
    return;
  }
  keyMonitor_ =
      keyMonitors_.addLocalKeyDownMonitor([this, id](std::uint16_t keyCode, std::uint64_t flags) {
        recordKey(id, keyCode, flags);
        return true;
      });
  changed_();
}

void ShortcutRecording::stop() {
  row_.reset();
  blocker_.setOnRecord(nullptr);
  if (keyMonitor_) {
    keyMonitors_.removeMonitor(*keyMonitor_);
    keyMonitor_.reset();
  }
  changed_();
}

void ShortcutRecording::recordKey(const Uuid& id, std::uint16_t keyCode, std::uint64_t flags) {
  auto store = [&](const std::string& value) {
    editBinding(config_, id, [&](CharAction& action) { action.value = value; });
  };
  bool plain = (flags & kModifierMask) == 0;
  if (keyCode == kDeleteKey && plain) {
    store("");
  } else if (keyCode != kEscapeKey || !plain) {
    // A key the notation cannot name ends recording as Escape does.
    if (auto text = Shortcut::string(keyCode, flags)) store(*text);
  }
  stop();
}

void ShortcutRecording::press(const Uuid& id) {
  if (row_ == id)
    stop();
  else
    start(id);
}

ToneText ShortcutRecording::label(const CharAction& action) const {
  if (row_ == action.id) return {std::string(texts::kRecording), Tone::accent};
  if (!action.value.empty()) return {keys_.shown(action.value), Tone::primary};
  // The kinds with a default key post the desktop's own combination for it.
  std::optional<std::string> fallback;
  if (defaultKey(action.kind)) fallback = keys_.combination(action.kind);
  if (fallback)
    return {std::string(texts::kDefaultKeyPrefix) + keys_.shown(*fallback) +
                std::string(texts::kDefaultKeySuffix),
            Tone::secondary};
  return {std::string(texts::kRecordPrompt), Tone::secondary};
}

}  // namespace vt
