#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/main_queue.h"

namespace vt {

// Virtual time and the main queue that runs on it. Time moves only when a test (or the replay
// tool) says so; due tasks then run in time order, and the clock reads each task's due time
// while it runs, so a 0.35 s delay fires at exactly 0.35 s.
class SimTime : public Clock, public MainQueue {
 public:
  explicit SimTime(double start = 800000000.0) : now_(start) {}

  double now() const override;

  void post(Task task) override;
  Timer schedule(double delay, Task task) override;
  Timer repeat(double interval, Task task) override;

  // Runs everything due now, including tasks those tasks post for now.
  void runUntilIdle();
  // Moves time forward by `seconds`, running every task that falls due on the way.
  void advance(double seconds);
  void advanceTo(double time);
  // Moves the clock without running anything: a blocking wait on the main thread.
  void sleep(double seconds) override;

  std::size_t pendingCount() const;
  // Due time of the earliest pending task, or a negative value when there is none.
  double nextDueTime() const;

 private:
  struct Entry {
    double due;
    std::uint64_t sequence;
    double interval;  // 0 for one-shot tasks
    Task task;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  Timer add(double due, double interval, Task task);
  bool runOneDueBy(double limit);

  mutable std::mutex mutex_;  // post() may come from other threads
  double now_;
  std::uint64_t nextSequence_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace vt
