#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "actions/char_action.h"
#include "platform/key_monitor.h"
#include "settings/view_types.h"

namespace vt {

class Config;
class EventBlocker;
struct KeyProfile;

// Recording a key combination into one row of the action table. The next key press goes to the
// row, taken by the event tap while it runs and sees every key (so the combination reaches no
// other program) or by a local key monitor of the program's own windows otherwise; one path at
// a time. Main thread
// only.
class ShortcutRecording {
 public:
  // `changed` is told after every change of what the flow shows; `keys` (which must outlive the
  // flow) says how combinations are shown and which one a kind posts by default.
  ShortcutRecording(Config& config, EventBlocker& blocker, KeyMonitors& keyMonitors,
                    const KeyProfile& keys, std::function<void()> changed);
  ~ShortcutRecording();
  ShortcutRecording(const ShortcutRecording&) = delete;
  ShortcutRecording& operator=(const ShortcutRecording&) = delete;

  // Records into the row, ending any other recording first.
  void start(const Uuid& id);
  // Gives the keyboard back; also when the window closes.
  void stop();
  // The row's recorder button: stops this row's recording, or starts it.
  void press(const Uuid& id);
  // A key press to record for the row: Delete clears, Escape cancels, anything else the
  // notation can express is stored. Recording ends in every case.
  void recordKey(const Uuid& id, std::uint16_t keyCode, std::uint64_t flags);

  // The row recording now.
  const std::optional<Uuid>& row() const { return row_; }
  // The recorder button's label for the binding.
  ToneText label(const CharAction& action) const;

 private:
  Config& config_;
  EventBlocker& blocker_;
  KeyMonitors& keyMonitors_;
  const KeyProfile& keys_;
  std::function<void()> changed_;

  std::optional<Uuid> row_;
  std::optional<KeyMonitorHandle> keyMonitor_;
};

}  // namespace vt
