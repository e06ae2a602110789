/*
 * Decides on the event tap's thread whether each mouse, key, scroll and gesture event passes or is
 * swallowed, and posts whatever the decision asks for to the main queue. blockerDecision is a pure
 * function of the event, a snapshot of the atomic flags and the arrival time; blockerCallback
 * applies its verdict. The setters run on the main thread, write the atomics and report the new
 * flags to the tap after each write.
 */
#include "gesture/event_blocker.h"

#include "platform/clock.h"
#include "platform/main_queue.h"
#include "platform/platform.h"

namespace vt {
namespace {

constexpr std::int64_t kEscape = 53;

}  // namespace

BlockerVerdict blockerDecision(const TapEvent& event, const BlockerFlags& flags, double now) {
  BlockerVerdict verdict;
  auto swallowIf = [&verdict](bool swallow) {
    verdict.decision = swallow ? TapDecision::swallow : TapDecision::pass;
  };
  switch (event.type) {
    case TapEventType::tapDisabledByUserInput:
    case TapEventType::tapDisabledByTimeout:
      // The event itself passes; only the tap is switched back on.
      verdict.reenableTap = true;
      break;
    case TapEventType::leftMouseDown:
      // The click still reaches the window under the pointer.
      verdict.endWindowMode = flags.windowMode;
      break;
    case TapEventType::rightMouseDown:
    case TapEventType::rightMouseUp:
      swallowIf(flags.windowMode);
      break;
    case TapEventType::keyDown:
      // While recording, a key is swallowed and handed to recording instead of counting as a key
      // press, so neither the typing clock nor the key observer sees it.
      if (flags.recording) {
        // A key code always fits in 16 bits.
        verdict.record = RecordedKey{static_cast<std::uint16_t>(event.keyCode), event.flags};
        swallowIf(true);
        break;
      }
      verdict.keyPressed = true;
      if (flags.windowMode && event.keyCode == kEscape) {
        verdict.endWindowMode = true;
        swallowIf(true);
      }
      break;
    case TapEventType::scrollWheel:
      if (flags.blocking) {
        // The end of a scroll goes through, so no application is left mid-scroll.
        swallowIf(event.scrollPhase != ScrollPhase::ended &&
                  event.scrollPhase != ScrollPhase::cancelled);
      } else {
        // Outside blocking, only momentum events are swallowed, and only before the deadline; e.g.
        // blocking ended at 10.0 keeps momentum swallowed until 10.8.
        swallowIf(event.momentumPhase != 0 && flags.suppressMomentumUntil > now);
      }
      break;
    case TapEventType::rotate:
    case TapEventType::gesture:
    case TapEventType::magnify:
    case TapEventType::swipe:
      swallowIf(flags.blocking);
      break;
    default:
      break;
  }
  return verdict;
}

EventBlocker::EventBlocker(const Clock& clock, MainQueue& mainQueue, EventTap& tap)
    : clock_(clock), mainQueue_(mainQueue), tap_(tap) {}

EventBlocker& EventBlocker::shared() {
  static EventBlocker* instance = [] {
    Platform& p = Platform::current();
    return new EventBlocker(*p.clock, *p.mainQueue, *p.eventTap);
  }();
  return *instance;
}

bool EventBlocker::start() {
  if (isRunning()) return true;
  // running_ is set only after creation succeeds, so a failed start can be tried again.
  if (!tap_.create(kEventMask, [this](const TapEvent& event) { return blockerCallback(event); })) {
    return false;
  }
  running_.store(true, std::memory_order_relaxed);
  return true;
}

BlockerFlags EventBlocker::flags() const {
  return {blocking(), windowMode(), isRecording(), suppressMomentumUntil()};
}

TapDecision EventBlocker::blockerCallback(const TapEvent& event) {
  const double now = clock_.now();
  const BlockerVerdict verdict = blockerDecision(event, flags(), now);
  if (verdict.reenableTap) tap_.enable();
  if (verdict.keyPressed) {
    // Stored on the tap thread, so the engine's typing check sees the time without waiting for the
    // main queue.
    setLastKeyTime(now);
    const auto keyCode = static_cast<std::uint16_t>(event.keyCode);
    mainQueue_.post([this, keyCode] {
      if (onKeyPress_) onKeyPress_(keyCode);
    });
  }
  if (verdict.endWindowMode) {
    mainQueue_.post([this] {
      if (onEndWindowMode_) onEndWindowMode_();
    });
  }
  if (verdict.record) {
    const RecordedKey key = *verdict.record;
    mainQueue_.post([this, key] { deliverRecord(key.keyCode, key.flags); });
  }
  return verdict.decision;
}

void EventBlocker::setBlocking(bool value) {
  blocking_.store(value, std::memory_order_relaxed);
  flagsChanged();
}

void EventBlocker::setWindowMode(bool value) {
  windowMode_.store(value, std::memory_order_relaxed);
  flagsChanged();
}

void EventBlocker::setOnRecord(RecordCallback callback) {
  onRecord_ = std::move(callback);
  recording_.store(static_cast<bool>(onRecord_), std::memory_order_relaxed);
  flagsChanged();
}

void EventBlocker::deliverRecord(std::uint16_t keyCode, std::uint64_t flags) {
  // Recording may have ended between the key press on the tap thread and this turn of the main
  // queue; the key then goes nowhere, as the tap has already swallowed it. The copy keeps the
  // callback alive when it ends recording itself.
  RecordCallback callback = onRecord_;
  if (callback) callback(keyCode, flags);
}

void EventBlocker::endBlocking() {
  // Only a real end of blocking starts the momentum window; calling this while not blocking leaves
  // an earlier deadline as it was.
  if (blocking_.load(std::memory_order_relaxed)) {
    suppressMomentumUntil_.store(clock_.now() + kMomentumWindow, std::memory_order_relaxed);
  }
  blocking_.store(false, std::memory_order_relaxed);
  flagsChanged();
}

void EventBlocker::releaseAll() {
  blocking_.store(false, std::memory_order_relaxed);
  // Zero clears any momentum deadline endBlocking may have set.
  suppressMomentumUntil_.store(0, std::memory_order_relaxed);
  windowMode_.store(false, std::memory_order_relaxed);
  flagsChanged();
}

}  // namespace vt
