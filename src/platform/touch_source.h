#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/geometry.h"
#include "platform/main_queue.h"
#include "touch/touch_point.h"

namespace vt {

// Where touch frames come from: the computer's trackpads, or a simulation. Frames reach
// `onFrame` on the main thread, in the order the device produced them, never concurrently; an
// empty frame tells that every finger is up.
class TouchSource {
 public:
  using FrameHandler = std::function<void(const TouchFrame& touches, Size padSize)>;

  virtual ~TouchSource() = default;

  // (Re)starts: stops whatever runs, looks for devices again and starts each one. True when at
  // least one device was started. Main thread.
  virtual bool start() = 0;
  // Stops every device. No frame reaches `onFrame` after this returns, not even one a device
  // produced just before. Main thread.
  virtual void stop() = 0;
  // Why the last start() found nothing to start, in words for the user; empty after a start.
  virtual std::string failureReason() const { return {}; }

  // The consumer, set by the application shell. Read on the main thread only.
  FrameHandler onFrame;

 protected:
  // The deliveries of one start, ended by the following stop (main thread only).
  struct Session {
    bool active = true;
  };

  // Posts a frame to `onFrame` on the main queue, from any thread. The frame is dropped on
  // arrival when its session has ended in the meantime.
  void post(MainQueue& queue, std::shared_ptr<Session> session, TouchFrame touches, Size pad) {
    queue.post([this, session = std::move(session), touches = std::move(touches), pad] {
      if (session->active && onFrame) onFrame(touches, pad);
    });
  }
};

}  // namespace vt
