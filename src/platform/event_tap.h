#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace vt {

// Event types of the window server's event stream, as its enumeration numbers them.
struct TapEventType {
  static constexpr std::int32_t tapDisabledByUserInput = -1;  // the tap was switched off ...
  static constexpr std::int32_t tapDisabledByTimeout = -2;    // ... or its callback was too slow
  static constexpr std::int32_t leftMouseDown = 1;
  static constexpr std::int32_t rightMouseDown = 3;
  static constexpr std::int32_t rightMouseUp = 4;
  static constexpr std::int32_t keyDown = 10;
  static constexpr std::int32_t rotate = 18;
  static constexpr std::int32_t scrollWheel = 22;
  static constexpr std::int32_t gesture = 29;
  static constexpr std::int32_t magnify = 30;
  static constexpr std::int32_t swipe = 31;
};

// The integer fields of an event the tap reads, by the window server's field numbers.
struct TapEventField {
  static constexpr int keyCode = 9;
  static constexpr int scrollPhase = 99;     // 4 ended, 8 cancelled
  static constexpr int momentumPhase = 123;  // 0 when the scroll is not momentum
};

// Scroll phases that end a scroll.
struct ScrollPhase {
  static constexpr std::int64_t ended = 4;
  static constexpr std::int64_t cancelled = 8;
};

// One event as the tap sees it: its type and the fields above (0 where the event has none),
// and the 64-bit modifier flags.
struct TapEvent {
  std::int32_t type = 0;
  std::int64_t keyCode = 0;
  std::int64_t scrollPhase = 0;
  std::int64_t momentumPhase = 0;
  std::uint64_t flags = 0;
};

enum class TapDecision { pass, swallow };

// The flags that steer what the tap swallows: the event blocker's, as the gesture engine and
// the settings window set them.
struct TapState {
  bool blocking = false;             // a gesture is under way: scrolling and gestures are swallowed
  bool windowMode = false;           // right-button events and Escape are swallowed
  bool recording = false;            // key presses go to shortcut recording and nowhere else
  double suppressMomentumUntil = 0;  // clock time until which momentum scrolling is swallowed
  friend bool operator==(const TapState&, const TapState&) = default;
};

// The bit set of event types a tap listens to: 1 << type for each; a type outside 0..63 cannot
// be listened to and is left out.
constexpr std::uint64_t eventMask(std::initializer_list<std::int32_t> types) {
  std::uint64_t mask = 0;
  for (std::int32_t type : types) {
    if (type >= 0 && type < 64) mask |= std::uint64_t{1} << type;
  }
  return mask;
}

// A system-wide event tap where events enter the user's session, ahead of other taps, that may
// swallow what it sees. The program makes one and keeps it for its whole life.
class EventTap {
 public:
  // Told every event of the listened types, and the disabled notices (types -1 and -2), on the
  // tap's thread; returns whether the event goes on.
  using Callback = std::function<TapDecision(const TapEvent& event)>;
  static constexpr const char* kThreadName = "VelkinTouch.EventTap";

  virtual ~EventTap() = default;
  // Creates the tap for the types in `mask` and runs it on a thread of its own, named
  // `kThreadName`, with the highest interactive priority, until the program ends. False when
  // the tap cannot be created (the accessibility permission is missing); nothing runs then.
  virtual bool create(std::uint64_t mask, Callback callback) = 0;
  // Turns delivery back on after the system switched the tap off. Called on the tap's thread.
  virtual void enable() = 0;
  // Told on the main thread whenever the flags may have changed. A tap whose callback decides
  // each event needs nothing here; a desktop that can only take input away from applications
  // ahead of the events (with grabs) follows the flags from here.
  virtual void stateChanged(const TapState& state) { (void)state; }
  // Whether the tap sees the key presses typed into any window, the program's own included, so
  // that a shortcut can be recorded through it. A desktop where the tap sees only its own
  // surfaces records through the program's key monitor instead.
  virtual bool seesEveryKey() const { return true; }
};

}  // namespace vt
