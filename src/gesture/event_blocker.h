#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace vt {

class Clock;

// Swallows the trackpad's own scrolling and gestures while the engine asks for it, keeps the
// scroll momentum that follows swallowed for a moment, remembers when a key was last pressed,
// and lends the keyboard to shortcut recording.
//
// The flags are shared with the event-tap thread without a lock: each is one atomic word,
// written on one side and read on the other with relaxed order, because a value one event late
// is acceptable. The tap itself, its thread and the per-event decision build on this state.
class EventBlocker {
 public:
  // A key press handed to shortcut recording: the virtual key code and the event's flags.
  using RecordCallback = std::function<void(std::uint16_t keyCode, std::uint64_t flags)>;

  // After blocking ends, momentum scrolling stays swallowed this long.
  static constexpr double kMomentumWindow = 0.8;

  explicit EventBlocker(const Clock& clock);
  virtual ~EventBlocker() = default;
  EventBlocker(const EventBlocker&) = delete;
  EventBlocker& operator=(const EventBlocker&) = delete;

  static EventBlocker& shared();

  // Swallow gesture and scroll events now (written by the gesture engine).
  bool blocking() const { return blocking_.load(std::memory_order_relaxed); }
  void setBlocking(bool value) { blocking_.store(value, std::memory_order_relaxed); }

  // Until this time, momentum scroll events are swallowed.
  double suppressMomentumUntil() const {
    return suppressMomentumUntil_.load(std::memory_order_relaxed);
  }

  // Time of the last key press seen while not recording (written on the tap thread).
  double lastKeyTime() const { return lastKeyTime_.load(std::memory_order_relaxed); }
  void setLastKeyTime(double time) { lastKeyTime_.store(time, std::memory_order_relaxed); }

  // Window mode is on: a click or Escape ends it, right-button events are swallowed.
  bool windowMode() const { return windowMode_.load(std::memory_order_relaxed); }
  void setWindowMode(bool value) { windowMode_.store(value, std::memory_order_relaxed); }

  // The event tap exists. Without it a click is only noticed by window mode's pointer poll.
  // There is no tap behind this state yet.
  bool isRunning() const { return false; }

  // Shortcut recording. The callback lives on the main thread; the tap thread only sees whether
  // one is set, and hands key presses back to the main queue, where `deliverRecord` calls it.
  // An empty callback ends recording.
  void setOnRecord(RecordCallback callback);
  bool isRecording() const { return recording_.load(std::memory_order_relaxed); }
  void deliverRecord(std::uint16_t keyCode, std::uint64_t flags);

  // Stops swallowing. When it was swallowing, the scroll momentum the lifted fingers leave
  // behind is swallowed for `kMomentumWindow` more seconds.
  void endBlocking();

 private:
  const Clock& clock_;
  std::atomic<bool> blocking_{false};
  std::atomic<double> suppressMomentumUntil_{0};
  std::atomic<double> lastKeyTime_{0};
  std::atomic<bool> windowMode_{false};
  std::atomic<bool> recording_{false};
  RecordCallback onRecord_;  // main thread only
};

}  // namespace vt
