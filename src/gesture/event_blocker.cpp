#include "gesture/event_blocker.h"

#include "platform/clock.h"
#include "platform/platform.h"

namespace vt {

EventBlocker::EventBlocker(const Clock& clock) : clock_(clock) {}

EventBlocker& EventBlocker::shared() {
  static EventBlocker* instance = new EventBlocker(*Platform::current().clock);
  return *instance;
}

void EventBlocker::setOnRecord(RecordCallback callback) {
  onRecord_ = std::move(callback);
  recording_.store(static_cast<bool>(onRecord_), std::memory_order_relaxed);
}

void EventBlocker::deliverRecord(std::uint16_t keyCode, std::uint64_t flags) {
  // Recording may have ended between the key press on the tap thread and this turn of the main
  // queue; the key then goes nowhere, as the tap has already swallowed it. The copy keeps the
  // callback alive when it ends recording itself.
  RecordCallback callback = onRecord_;
  if (callback) callback(keyCode, flags);
}

void EventBlocker::endBlocking() {
  if (blocking_.load(std::memory_order_relaxed)) {
    suppressMomentumUntil_.store(clock_.now() + kMomentumWindow, std::memory_order_relaxed);
  }
  blocking_.store(false, std::memory_order_relaxed);
}

}  // namespace vt
