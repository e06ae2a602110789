#include "platform/sim/sim_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {
namespace {

// A repeating timer that would run more often than this in one move of the clock runs once and
// resumes at its first period after the move, as a real loop's timer does after the machine
// slept: a long quiet stretch then costs one run for each timer due, not one for each period.
constexpr double kMaxCatchUpPeriods = 1000;

double nextDue(double due, double interval, double limit) {
  double next = due + interval;
  const double behind = (limit - due) / interval;
  if (behind > kMaxCatchUpPeriods) next = due + std::ceil(behind) * interval;
  if (next <= limit && behind > kMaxCatchUpPeriods) next = std::nextafter(limit, INFINITY);
  // Far out the sum may not move at all; the timer must still move on.
  if (!(next > due)) next = std::nextafter(due, INFINITY);
  return next;
}

}  // namespace

double SimTime::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void SimTime::post(Task task) {
  std::lock_guard lock(mutex_);
  entries_.push_back(
      {now_, nextSequence_++, 0, std::move(task), std::make_shared<std::atomic<bool>>(false)});
}

Timer SimTime::add(double due, double interval, Task task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(mutex_);
  entries_.push_back({due, nextSequence_++, interval, std::move(task), cancelled});
  return Timer(cancelled);
}

Timer SimTime::schedule(double delay, Task task) {
  return add(now() + std::max(0.0, delay), 0, std::move(task));
}

Timer SimTime::repeat(double interval, Task task) {
  return add(now() + interval, interval, std::move(task));
}

bool SimTime::runOneDueBy(double limit) {
  Entry entry;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled->load(); });
    auto earliest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
      return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
    });
    if (earliest == entries_.end() || earliest->due > limit) return false;
    entry = std::move(*earliest);
    entries_.erase(earliest);
    now_ = std::max(now_, entry.due);
    if (entry.interval > 0) {
      // Re-arm before running, so the task may cancel its own timer.
      entries_.push_back({nextDue(entry.due, entry.interval, limit), nextSequence_++,
                          entry.interval, entry.task, entry.cancelled});
    }
  }
  if (!entry.cancelled->load()) entry.task();
  return true;
}

void SimTime::runUntilIdle() {
  while (runOneDueBy(now())) {
  }
}

void SimTime::advance(double seconds) {
  advanceTo(now() + seconds);
}

void SimTime::advanceTo(double time) {
  while (runOneDueBy(time)) {
  }
  std::lock_guard lock(mutex_);
  now_ = std::max(now_, time);
}

void SimTime::sleep(double seconds) {
  std::lock_guard lock(mutex_);
  now_ += std::max(0.0, seconds);
}

std::size_t SimTime::pendingCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled->load(); }));
}

double SimTime::nextDueTime() const {
  std::lock_guard lock(mutex_);
  double next = -1;
  for (const auto& e : entries_)
    if (!e.cancelled->load() && (next < 0 || e.due < next)) next = e.due;
  return next;
}

}  // namespace vt
