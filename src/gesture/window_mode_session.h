#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "gesture/engine_contacts.h"
#include "gesture/engine_trace.h"
#include "platform/main_queue.h"

namespace vt {

class Clock;
class Config;
class DebugLog;
class EventBlocker;
class Screens;
class WindowCursor;
class WindowMover;

// Window mode: after the hold-and-slide gesture grabbed the window under the pointer, the window
// follows the pointer (moved or resized) until a quick one-finger tap, a click, Escape or the
// same gesture again; the opposite gesture switches between moving and resizing. The trackpad
// fingers are free in the meantime: the pointer is polled 60 times a second, and frames only
// look for taps and for a second gesture.
//
// While it is on, the window-mode badge shows, the event blocker is in window mode (a click or
// Escape ends it), and frames block scrolling only while two fingers or more touch. Owned by
// the gesture engine; main thread only.
class WindowModeSession {
 public:
  enum class State { off, move, resize };

  struct Services {
    const Clock& clock;
    MainQueue& mainQueue;
    const Screens& screens;
    Config& config;
    EventBlocker& blocker;
    WindowCursor& cursor;
    WindowMover& mover;
    DebugLog& log;
  };

  static constexpr double kPollInterval = 1.0 / 60;  // the pointer is followed this often
  static constexpr double kClickGrace = 0.25;      // a button still down from entering is no click
  static constexpr double kTapMaxDuration = 0.25;  // a tap lifts sooner than this
  static constexpr double kTapGrace = 0.3;         // and comes later than this after entering
  static constexpr double kTapMaxMoveMM = 1.5;     // and moves less than this

  // `trace` is told every change of state; `ended` after every end, once the mode is off.
  WindowModeSession(const Services& services, const TransitionTrace& trace,
                    std::function<void()> ended);
  ~WindowModeSession();
  WindowModeSession(const WindowModeSession&) = delete;
  WindowModeSession& operator=(const WindowModeSession&) = delete;

  bool active() const { return state_ != State::off; }

  // Enters window mode with the fingers in `carry` already down: they are never taps or new
  // gesture fingers. The window was grabbed by the mover.
  void start(const std::set<std::int32_t>& carry, bool resize);
  // Leaves window mode (`why` for the trace); nothing when it is off.
  void end(const char* why);
  // One poll of the pointer: the window follows it, a click ends the mode.
  void follow();
  // One trackpad frame while window mode is on.
  void handle(const Touching& touching, Size pad);

 private:
  // One touch-down during window mode: when, where (mm), and whether another finger touched too.
  struct Down {
    double time = 0;
    Point pos;
    bool withOther = false;
  };

  void enter(State next, const char* why);
  bool endedByTap(const std::set<std::int32_t>& ids, double now);
  void secondGesture(const Touching& touching, Size pad);

  const Clock& clock_;
  MainQueue& mainQueue_;
  const Screens& screens_;
  Config& config_;
  EventBlocker& blocker_;
  WindowCursor& cursor_;
  WindowMover& mover_;
  DebugLog& log_;
  const TransitionTrace& trace_;
  std::function<void()> ended_;

  State state_ = State::off;
  Point lastMouse_;
  Timer cursorTimer_;
  double start_ = 0;
  std::map<std::int32_t, Down> downs_;
  std::set<std::int32_t> carryIds_;
  std::map<std::int32_t, Point> lastPos_;
};

// The state's name as written in code ("off", "move", "resize").
const char* toString(WindowModeSession::State state);

}  // namespace vt
