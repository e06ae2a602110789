/*
 * Runs posted tasks on one thread of its own, one at a time in posting order, with every field
 * guarded by the single mutex. The worker sleeps on wake_ until there is work or stopping_ is set,
 * and returns only once the deque is empty, so tasks still queued at destruction run first.
 */
#include "platform/posix/thread_work_queue.h"

#include <pthread.h>

namespace vt {

ThreadWorkQueue::ThreadWorkQueue(std::string label) : label_(std::move(label)) {
  thread_ = std::thread([this] { loop(); });
}

ThreadWorkQueue::~ThreadWorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadWorkQueue::async(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadWorkQueue::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void ThreadWorkQueue::loop() {
  // Linux limits thread names to 15 characters.
  pthread_setname_np(pthread_self(), label_.substr(0, 15).c_str());
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (tasks_.empty()) return;  // stopping, and nothing left to do
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    running_ = true;
    // The lock is released while the task runs so async can post, even from inside a task, without
    // blocking; running_ keeps waitUntilIdle waiting meanwhile, though the deque may already be
    // empty.
    lock.unlock();
    task();
    lock.lock();
    running_ = false;
    if (tasks_.empty()) idle_.notify_all();
  }
}

}  // namespace vt
