#include "actions/config.h"
#include "actions/shortcut.h"
#include "gesture/event_blocker.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"

namespace vt {
namespace {

constexpr std::uint16_t kDeleteKey = 51;
constexpr std::uint16_t kEscapeKey = 53;
// Shift, control, option and command; caps lock, the function key and device bits do not count.
constexpr std::uint64_t kModifierMask = 0x1E0000;

}  // namespace

void SettingsView::startRecording(const Uuid& id) {
  stopRecording();
  recordingId_ = id;
  if (blocker_.isRunning()) {
    blocker_.setOnRecord(
        [this, id](std::uint16_t keyCode, std::uint64_t flags) { recordKey(id, keyCode, flags); });
    changed();
    return;
  }
  keyMonitor_ =
      keyMonitors_.addLocalKeyDownMonitor([this, id](std::uint16_t keyCode, std::uint64_t flags) {
        recordKey(id, keyCode, flags);
        return true;
      });
  changed();
}

void SettingsView::stopRecording() {
  recordingId_.reset();
  blocker_.setOnRecord(nullptr);
  if (keyMonitor_) {
    keyMonitors_.removeMonitor(*keyMonitor_);
    keyMonitor_.reset();
  }
  changed();
}

void SettingsView::recordKey(const Uuid& id, std::uint16_t keyCode, std::uint64_t flags) {
  bool plain = (flags & kModifierMask) == 0;
  if (keyCode == kDeleteKey && plain) {
    setRowValue(id, "");
  } else if (keyCode != kEscapeKey || !plain) {
    // A key the notation cannot name ends recording as Escape does.
    if (auto text = Shortcut::string(keyCode, flags)) setRowValue(id, *text);
  }
  stopRecording();
}

void SettingsView::pressRecorder(const Uuid& id) {
  if (recordingId_ == id)
    stopRecording();
  else
    startRecording(id);
}

ToneText SettingsView::recorderLabel(const CharAction& action) const {
  if (recordingId_ == action.id) return {std::string(texts::kRecording), Tone::accent};
  if (!action.value.empty()) return {Shortcut::pretty(action.value), Tone::primary};
  if (auto fallback = defaultKey(action.kind))
    return {std::string(texts::kDefaultKeyPrefix) + Shortcut::pretty(*fallback) +
                std::string(texts::kDefaultKeySuffix),
            Tone::secondary};
  return {std::string(texts::kRecordPrompt), Tone::secondary};
}

}  // namespace vt
