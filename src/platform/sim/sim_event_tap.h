#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "platform/event_tap.h"

namespace vt {

// An event tap over a simulated event stream, with a real thread of its own as on the desktop:
// a test hands events in from any thread with `inject` and gets back whether the tap let them
// through, decided on the tap's thread. Without permission the tap cannot be made.
class SimEventTap : public EventTap {
 public:
  SimEventTap() = default;
  ~SimEventTap() override;
  SimEventTap(const SimEventTap&) = delete;
  SimEventTap& operator=(const SimEventTap&) = delete;

  bool create(std::uint64_t mask, Callback callback) override;
  void enable() override { enabled_.store(true); }
  bool seesEveryKey() const override { return seesEveryKey_; }
  // A desktop whose tap sees only the program's own surfaces (main thread, before recording).
  void setSeesEveryKey(bool sees) { seesEveryKey_ = sees; }

  // The accessibility permission; granted unless a test says otherwise.
  void setPermission(bool granted) { permission_.store(granted); }
  // One event entering the stream; blocks until the tap has decided. Events of types the tap
  // does not listen to, and every event while the tap is switched off or not made, pass.
  TapDecision inject(const TapEvent& event);
  // The system switches the tap off, as it does when a callback is too slow, and tells the
  // callback so (type -2). Returns once the callback has been told.
  void disableByTimeout();

  bool isEnabled() const { return enabled_.load(); }
  // How often the program asked for a tap, successful or not.
  int createCalls() const { return createCalls_.load(); }
  std::uint64_t mask() const { return mask_.load(); }
  // The tap thread and the name the system gives it (Linux keeps 15 characters of a name).
  std::thread::id threadId() const;
  std::string threadName() const;

 private:
  struct Item {
    TapEvent event;
    bool disable = false;
    std::promise<TapDecision> decided;
  };
  void loop();
  TapDecision submit(TapEvent event, bool disable);

  std::atomic<bool> permission_{true};
  bool seesEveryKey_ = true;
  std::atomic<bool> enabled_{false};
  std::atomic<int> createCalls_{0};
  std::atomic<std::uint64_t> mask_{0};
  Callback callback_;  // set before the thread starts, then only read there

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> items_;
  bool running_ = false;
  bool stopping_ = false;
  std::string threadName_;
  std::thread thread_;
};

}  // namespace vt
