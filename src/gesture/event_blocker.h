#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/event_tap.h"

namespace vt {

class Clock;
class MainQueue;

// What the blocker's flags say when an event arrives.
using BlockerFlags = TapState;

// A key press lent to shortcut recording.
struct RecordedKey {
  std::uint16_t keyCode = 0;
  std::uint64_t flags = 0;
  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

// The fate of one event and what it asks of the rest of the program.
struct BlockerVerdict {
  TapDecision decision = TapDecision::pass;
  bool reenableTap = false;    // the system switched the tap off
  bool keyPressed = false;     // a key went down now (the typing test's clock)
  bool endWindowMode = false;  // a click or Escape ends window mode
  std::optional<RecordedKey> record;
  friend bool operator==(const BlockerVerdict&, const BlockerVerdict&) = default;
};

// The per-event rule: which events to swallow and what to ask for, from the event, the flags
// and the time it arrives.
BlockerVerdict blockerDecision(const TapEvent& event, const BlockerFlags& flags, double now);

// Swallows the trackpad's own scrolling and gestures while the engine asks for it, keeps the
// scroll momentum that follows swallowed for a moment, remembers when a key was last pressed,
// ends window mode on a click or Escape, and lends the keyboard to shortcut recording.
//
// The system-wide event tap runs on a thread of its own for the program's life. The flags are
// shared with it without a lock: each is one atomic word, written on one side and read on the
// other with relaxed order, because a value one event late is acceptable. Whatever the tap
// asks of the engine or the settings window is posted to the main queue, never run on the tap's
// thread, so the event stream never waits.
//
// Every write of a flag on the main thread is also told to the tap (`EventTap::stateChanged`),
// for desktops where swallowing means taking input away ahead of the events.
class EventBlocker {
 public:
  // A key press handed to shortcut recording: the virtual key code and the event's flags.
  using RecordCallback = std::function<void(std::uint16_t keyCode, std::uint64_t flags)>;

  // After blocking ends, momentum scrolling stays swallowed this long.
  static constexpr double kMomentumWindow = 0.8;
  // The event types the tap listens to.
  static constexpr std::uint64_t kEventMask = eventMask(
      {TapEventType::leftMouseDown, TapEventType::rightMouseDown, TapEventType::rightMouseUp,
       TapEventType::keyDown, TapEventType::rotate, TapEventType::scrollWheel,
       TapEventType::gesture, TapEventType::magnify, TapEventType::swipe});

  EventBlocker(const Clock& clock, MainQueue& mainQueue, EventTap& tap);
  virtual ~EventBlocker() = default;
  EventBlocker(const EventBlocker&) = delete;
  EventBlocker& operator=(const EventBlocker&) = delete;

  static EventBlocker& shared();

  // Creates the tap and starts its thread, once; true when the tap exists (already or now).
  // False without the accessibility permission; the caller tries again later.
  bool start();
  bool isRunning() const { return running_.load(std::memory_order_relaxed); }

  // What window mode's end is, told on the main thread after a click or Escape in window mode.
  // Set by whoever wires the engine (main thread).
  // Told on the main queue of every key press the tap lets the system see (not of keys going to
  // a recording): the session recorder writes them down.
  void setOnKeyPress(std::function<void(std::uint16_t keyCode)> observer) {
    onKeyPress_ = std::move(observer);
  }
  void setOnEndWindowMode(std::function<void()> endWindowMode) {
    onEndWindowMode_ = std::move(endWindowMode);
  }

  // Swallow gesture and scroll events now (written by the gesture engine).
  bool blocking() const { return blocking_.load(std::memory_order_relaxed); }
  void setBlocking(bool value);

  // Until this time, momentum scroll events are swallowed.
  double suppressMomentumUntil() const {
    return suppressMomentumUntil_.load(std::memory_order_relaxed);
  }

  // Time of the last key press seen while not recording (written on the tap thread).
  double lastKeyTime() const { return lastKeyTime_.load(std::memory_order_relaxed); }
  void setLastKeyTime(double time) { lastKeyTime_.store(time, std::memory_order_relaxed); }

  // Window mode is on: a click or Escape ends it, right-button events are swallowed.
  bool windowMode() const { return windowMode_.load(std::memory_order_relaxed); }
  void setWindowMode(bool value);

  // Shortcut recording. The callback lives on the main thread; the tap thread only sees whether
  // one is set, and hands key presses back to the main queue, where `deliverRecord` calls it.
  // An empty callback ends recording.
  void setOnRecord(RecordCallback callback);
  bool isRecording() const { return recording_.load(std::memory_order_relaxed); }
  // Whether a shortcut can be recorded through the tap: it runs and sees every key press.
  bool canRecord() const { return isRunning() && tap_.seesEveryKey(); }
  void deliverRecord(std::uint16_t keyCode, std::uint64_t flags);

  // Stops swallowing. When it was swallowing, the scroll momentum the lifted fingers leave
  // behind is swallowed for `kMomentumWindow` more seconds.
  void endBlocking();
  // Ends blocking, the momentum moment and window mode at once: switching the program off or
  // quitting leaves nothing held back from applications.
  void releaseAll();

  // The tap's callback (tap thread): decides one event and hands its requests on.
  TapDecision blockerCallback(const TapEvent& event);

 private:
  BlockerFlags flags() const;
  // Tells the tap the flags after a change (main thread).
  void flagsChanged() { tap_.stateChanged(flags()); }

  const Clock& clock_;
  MainQueue& mainQueue_;
  EventTap& tap_;
  std::atomic<bool> running_{false};
  std::atomic<bool> blocking_{false};
  std::atomic<double> suppressMomentumUntil_{0};
  std::atomic<double> lastKeyTime_{0};
  std::atomic<bool> windowMode_{false};
  std::atomic<bool> recording_{false};
  RecordCallback onRecord_;                        // main thread only
  std::function<void()> onEndWindowMode_;          // main thread only
  std::function<void(std::uint16_t)> onKeyPress_;  // main thread only
};

}  // namespace vt
