#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/sim/sim_time.h"

namespace vt {

// The simulated main queue for tests of real background work (network, files): work posted from
// another thread also wakes the test, which runs it as it arrives. Time still moves only when
// the test says so.
class WakingMainQueue : public MainQueue {
 public:
  explicit WakingMainQueue(SimTime& time) : time_(time) {}

  void post(Task task) override {
    time_.post(std::move(task));
    {
      std::lock_guard lock(mutex_);
      ++posts_;
    }
    posted_.notify_all();
  }
  Timer schedule(double delay, Task task) override {
    return time_.schedule(delay, std::move(task));
  }
  Timer repeat(double interval, Task task) override {
    return time_.repeat(interval, std::move(task));
  }

  // Runs posted work as it arrives until `done` holds; false when `limit` passes without it.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      std::uint64_t seen = 0;
      {
        std::lock_guard lock(mutex_);
        seen = posts_;
      }
      time_.runUntilIdle();
      if (done()) return true;
      std::unique_lock lock(mutex_);
      if (!posted_.wait_until(lock, deadline, [&] { return posts_ != seen; })) return false;
    }
  }

 private:
  SimTime& time_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::uint64_t posts_ = 0;
};

}  // namespace vt
