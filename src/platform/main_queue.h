#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace vt {

// A scheduled task that can be cancelled. Copies share the same task; a default-constructed
// Timer refers to nothing. Cancelling from the main thread guarantees the task will not run.
class Timer {
 public:
  Timer() = default;
  explicit Timer(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
  void cancel() {
    if (cancelled_) cancelled_->store(true);
  }
  bool isValid() const { return cancelled_ && !cancelled_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

// The main thread's queue: everything the program does runs here, one task at a time.
class MainQueue {
 public:
  using Task = std::function<void()>;
  virtual ~MainQueue() = default;
  // Runs `task` on the main thread on a later turn. Safe to call from any thread.
  virtual void post(Task task) = 0;
  // Runs `task` once after `delay` seconds. Main thread only.
  virtual Timer schedule(double delay, Task task) = 0;
  // Runs `task` every `interval` seconds until cancelled. Main thread only.
  virtual Timer repeat(double interval, Task task) = 0;
};

// A serial queue off the main thread (the log queue, background waits, downloads).
class WorkQueue {
 public:
  using Task = std::function<void()>;
  virtual ~WorkQueue() = default;
  virtual void async(Task task) = 0;
};

}  // namespace vt
