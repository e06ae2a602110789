#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/event_tap.h"
#include "platform/linux/x11_event_tap.h"
#include "platform/main_queue.h"

namespace vt {

class Clock;

// The event blocker's tap on an X display.
//
// X11 cannot drop single events, so what is swallowed is decided ahead of the events, with the
// grabs of X11EventTap, from the blocker's flags as it tells them (`stateChanged`, main thread):
// - while blocking, and for as long after as momentum scrolling is to be swallowed
//   (`suppressMomentumUntil`), the pointer is grabbed: scrolling and every button press reach no
//   application while the pointer still moves;
// - in window mode the right button and Escape are grabbed;
// - while a shortcut is recorded the keyboard is grabbed.
// A grab goes as soon as its condition ends (the momentum grab by a timer on the main queue), so
// switching the program off, which ends blocking, window mode and recording, lets go of them all;
// destroying the tap does too.
//
// The presses the tap watches are handed to the callback on the tap's thread as the events the
// blocker's rules read, so typing time, Escape or a left click ending window mode and recording
// work unchanged: a key press is a key down (type 10) with its virtual key code (0xFFFF for a key
// without one, which names no key of the notation) and the modifier flags held; presses of the
// modifier keys and caps lock are not key downs, as they only change the flags. Button 1 is a
// left mouse down (1), button 3 a right mouse down (3), buttons 4 to 7 a scroll wheel event (22)
// without phases. The callback's answer changes nothing, as the grabs have already decided. X11
// has no gesture events and button releases are not watched; nothing ever switches the tap off.
//
// Differences from a tap that decides each event: while the pointer is grabbed every click and
// every scroll is kept from applications, ordinary scrolling and the events that end a scroll
// included, not only momentum scrolling; a left click then, in window mode, still ends it but
// does not reach the window. Programs that read the input devices themselves (raw XInput 2
// events) still see everything.
class X11EventTapAdapter : public EventTap {
 public:
  // Key code of a key press without a virtual key code.
  static constexpr std::int64_t kUnknownKey = 0xFFFF;

  // `clock` and `mainQueue` are the program's, outliving this; `displayName` empty means
  // $DISPLAY. The tap opens its own connection on its own thread when created.
  X11EventTapAdapter(const Clock& clock, MainQueue& mainQueue, std::string displayName = {});
  ~X11EventTapAdapter() override;
  X11EventTapAdapter(const X11EventTapAdapter&) = delete;
  X11EventTapAdapter& operator=(const X11EventTapAdapter&) = delete;

  // Starts watching; false without a display or without XInput 2.2. Takes the grabs the flags
  // told so far ask for. The callback is called until this is destroyed, so what it reaches must
  // outlive the tap.
  bool create(std::uint64_t mask, Callback callback) override;
  void enable() override {}
  void stateChanged(const TapState& state) override;

  // The grabs in effect now.
  X11EventTap::Grabs grabs() { return tap_.grabs(); }

  // What the blocker is told of a press; none for presses it has no rule for.
  static std::optional<TapEvent> eventFor(const X11TapKeyPress& press);
  static std::optional<TapEvent> eventFor(const X11TapButtonPress& press);

 private:
  struct Wanted {
    bool pointer = false;
    bool rightAndEscape = false;
    bool keyboard = false;
  };
  void follow();
  void deliver(const std::optional<TapEvent>& event);

  const Clock& clock_;
  MainQueue& mainQueue_;
  // Set before the tap's thread starts and only read there afterwards.
  std::uint64_t mask_ = 0;
  Callback callback_;
  // Main thread.
  TapState state_;
  Wanted taken_;
  Timer momentumTimer_;
  X11EventTap tap_;  // last: its thread uses the members above until it is joined
};

}  // namespace vt
