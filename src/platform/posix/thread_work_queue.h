#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/main_queue.h"

namespace vt {

// A serial queue with one worker thread of its own: tasks run one at a time in posting order.
// The destructor finishes the queued tasks before the thread ends.
class ThreadWorkQueue : public WorkQueue {
 public:
  explicit ThreadWorkQueue(std::string label);
  ~ThreadWorkQueue() override;
  ThreadWorkQueue(const ThreadWorkQueue&) = delete;
  ThreadWorkQueue& operator=(const ThreadWorkQueue&) = delete;

  void async(Task task) override;
  // Blocks until every task posted so far has run (tests and orderly shutdown).
  void waitUntilIdle();
  const std::string& label() const { return label_; }

 private:
  void loop();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vt
