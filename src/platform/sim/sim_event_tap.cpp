/*
 * Runs the simulated tap's callback on a single worker thread fed through a mutex-guarded queue.
 * create starts the thread and blocks until loop has marked it running. submit queues an event
 * with a promise and blocks the caller on the matching future until loop has decided. The
 * destructor sets stopping_, wakes the thread and joins it.
 */
#include "platform/sim/sim_event_tap.h"

#include <pthread.h>

namespace vt {

SimEventTap::~SimEventTap() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SimEventTap::create(std::uint64_t mask, Callback callback) {
  ++createCalls_;
  if (!permission_.load()) return false;
  // A second create after a successful one keeps the first mask and callback and still answers
  // true.
  if (thread_.joinable()) return true;  // one tap per program
  mask_.store(mask);
  callback_ = std::move(callback);
  enabled_.store(true);
  // Holding the lock while starting the thread and then waiting on running_ means create returns
  // only after loop has named its thread and entered its queue loop.
  std::unique_lock lock(mutex_);
  thread_ = std::thread([this] { loop(); });
  // Like the desktop's, the tap is listening once this returns.
  wake_.wait(lock, [this] { return running_; });
  return true;
}

TapDecision SimEventTap::inject(const TapEvent& event) {
  return submit(event, false);
}

void SimEventTap::disableByTimeout() {
  submit(TapEvent{.type = TapEventType::tapDisabledByTimeout}, true);
}

TapDecision SimEventTap::submit(TapEvent event, bool disable) {
  std::future<TapDecision> decided;
  {
    std::lock_guard lock(mutex_);
    // Before create succeeds, every event passes at once without reaching the callback.
    if (!running_) return TapDecision::pass;
    items_.push_back(Item{event, disable, {}});
    decided = items_.back().decided.get_future();
  }
  wake_.notify_all();
  return decided.get();
}

std::thread::id SimEventTap::threadId() const {
  std::lock_guard lock(mutex_);
  return thread_.get_id();
}

std::string SimEventTap::threadName() const {
  std::lock_guard lock(mutex_);
  return threadName_;
}

void SimEventTap::loop() {
  // Linux keeps only the first 15 characters of a thread's name.
  const std::string name = std::string(kThreadName).substr(0, 15);
  pthread_setname_np(pthread_self(), name.c_str());
  char given[16] = {};
  pthread_getname_np(pthread_self(), given, sizeof given);

  std::unique_lock lock(mutex_);
  threadName_ = given;
  running_ = true;
  wake_.notify_all();
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
    if (stopping_) return;
    Item item = std::move(items_.front());
    items_.pop_front();
    // The lock is released while the callback runs, so other threads can queue events or read the
    // thread name in the meantime.
    lock.unlock();

    TapDecision decision = TapDecision::pass;
    if (item.disable) {
      // The timeout turns the tap off before the callback is told, and the callback's answer is
      // ignored. Later events pass until enable is called.
      enabled_.store(false);
      callback_(item.event);
    } else {
      const std::int32_t type = item.event.type;
      // Types outside 0..63, such as the negative timeout notice, are never listened to. For
      // example, mask 0b1010 listens to types 1 and 3.
      const bool listened = type >= 0 && type < 64 && (mask_.load() >> type & 1) != 0;
      if (listened && enabled_.load()) decision = callback_(item.event);
    }
    item.decided.set_value(decision);
    lock.lock();
  }
}

}  // namespace vt
