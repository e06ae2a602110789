#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/x11_key_map.h"
#include "platform/linux/x11_types.h"

namespace vt {

class X11Connection;

// A key press seen anywhere on the display.
struct X11TapKeyPress {
  std::uint32_t time = 0;  // server time, milliseconds
  unsigned keycode = 0;
  std::optional<std::uint16_t> virtualKey;
  std::uint64_t flags = 0;  // event flags of the modifier keys held at the time
  bool swallowed = false;   // a grab of the tap took it: no application received it
};

// A pointer button press seen anywhere on the display: 1 left, 2 middle, 3 right, 4 to 7 the
// scroll wheel up, down, left and right. (Smooth scrolling of touchpads arrives as motion, not
// as buttons 4 to 7.)
struct X11TapButtonPress {
  std::uint32_t time = 0;
  unsigned button = 0;
  bool swallowed = false;
};

// The event blocker's footing on X11: watches every key and button press of the display on a
// thread of its own, and takes input away from applications with grabs while asked to.
//
// X11 has no filter that may drop single events, so swallowing is decided ahead of the events:
// - `blockPointerGestures`: an active pointer grab, so scroll wheel and button events reach no
//   application while the pointer still moves; presses (the left click included) are still
//   seen here, and reach no application until the grab ends.
// - `grabRightButtonAndEscape`: passive grabs of the right button and of Escape (window mode).
// - `grabKeyboard`: the whole keyboard (shortcut recording).
// Observation uses XInput 2 raw events of the physical (slave) devices on the root window, which
// arrive whether or not anyone grabbed the pointer or keyboard, so presses taken by the grabs
// above are reported too, marked swallowed.
//
// The thread ("VelkinTouch.EventTap", shortened to its first 15 characters "VelkinTouch.Eve"
// because Linux keeps no longer thread names) has its own X connection and runs until the tap is
// destroyed. Handlers run on that thread and must hand work on without waiting (post to the main
// queue); the grab calls block their caller until the tap thread has made the grab.
class X11EventTap {
 public:
  static constexpr const char* kThreadName = "VelkinTouch.EventTap";

  struct Handlers {
    std::function<void(const X11TapKeyPress&)> keyPressed;
    std::function<void(const X11TapButtonPress&)> buttonPressed;
  };

  // `displayName` empty means $DISPLAY.
  explicit X11EventTap(Handlers handlers, std::string displayName = {});
  // Releases every grab and stops the thread.
  ~X11EventTap();
  X11EventTap(const X11EventTap&) = delete;
  X11EventTap& operator=(const X11EventTap&) = delete;

  // Connects, selects the raw events and starts the thread; true when the tap runs (already or
  // now). False without a display or without XInput 2.2.
  bool start();
  bool isRunning() const { return running_.load(); }

  // Each returns whether the grab is in effect afterwards (`true` for a release). A grab that
  // another client prevents (it holds the pointer or keyboard itself, often just for a click)
  // stays wanted and is tried again after every button or key release and every 50 ms until it
  // succeeds or is turned off.
  bool blockPointerGestures(bool on);
  bool grabRightButtonAndEscape(bool on);
  bool grabKeyboard(bool on);

  // Which grabs are in effect now.
  struct Grabs {
    bool pointer = false;
    bool rightAndEscape = false;
    bool keyboard = false;
  };
  Grabs grabs();

 private:
  void run();
  bool onTapThread(std::function<bool()> work);
  void handle(X11Event& event);
  enum class Grab { pointer, rightAndEscape, keyboard };
  bool setGrab(Grab grab, bool on);
  bool granted(Grab grab) const;
  bool take(Grab grab);
  void release(Grab grab);
  void retryWantedGrabs();
  bool anyGrabMissing() const;
  void releaseAll();
  void wake();

  Handlers handlers_;
  std::string displayName_;
  std::unique_ptr<X11Connection> connection_;
  int xinputOpcode_ = 0;
  int wakeFd_ = -1;
  std::thread thread_;
  std::atomic<std::thread::id> tapThread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  std::mutex queueMutex_;
  std::deque<std::packaged_task<bool()>> queue_;

  // Tap thread only.
  X11KeyMap keyMap_;
  X11KeyBits held_;
  struct GrabState {
    bool wanted = false;
    bool granted = false;
  };
  std::array<GrabState, 3> grabs_{};
  unsigned grabbedEscape_ = 0;  // keycode of the Escape grab, kept for its release
};

}  // namespace vt
