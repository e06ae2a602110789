#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sim/sim_record.h"

namespace vt {

struct SimKeyEvent {
  int code = 0;
  bool down = false;
  std::uint64_t flags = 0;
  std::optional<int> pid;  // none when posted system-wide
  bool operator==(const SimKeyEvent&) const = default;
};

struct SimMediaKeyEvent {
  std::int64_t data1 = 0;
  std::uint64_t flags = 0;
  bool operator==(const SimMediaKeyEvent&) const = default;
};

// Keeps every posted event. The record gets one line per combination, written when its main
// (non-modifier) key goes down: "key shift+cmd+4" system-wide, "key-pid 5001 cmd+w" for one
// process; and "media 16" for each media-key press.
class SimKeyboard : public Keyboard {
 public:
  explicit SimKeyboard(SimRecord& record) : record_(record) {}

  void postKey(int code, bool down, std::uint64_t flags) override;
  void postKeyToPid(int pid, int code, bool down, std::uint64_t flags) override;
  void postMediaKey(std::int64_t data1, std::uint64_t flags) override;

  const std::vector<SimKeyEvent>& events() const { return events_; }
  const std::vector<SimMediaKeyEvent>& mediaEvents() const { return mediaEvents_; }
  void clear() {
    events_.clear();
    mediaEvents_.clear();
  }

 private:
  void add(SimKeyEvent event);

  SimRecord& record_;
  std::vector<SimKeyEvent> events_;
  std::vector<SimMediaKeyEvent> mediaEvents_;
};

}  // namespace vt
