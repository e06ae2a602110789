#pragma once

#include <memory>
#include <string>

#include "platform/touch_source.h"

namespace vt {

// A touch source fed by hand: tests, the replay tool and the demo hand it frames as a device
// would produce them.
class SimTouchSource : public TouchSource {
 public:
  explicit SimTouchSource(MainQueue& queue) : queue_(queue) {}
  ~SimTouchSource() override { stop(); }

  bool start() override;
  void stop() override;
  std::string failureReason() const override { return running() ? std::string() : reason_; }

  // Makes the following starts fail with `reason`; an empty reason lets them succeed again.
  void setUnavailable(std::string reason) { unavailable_ = std::move(reason); }
  // A device produced a frame: it reaches onFrame on a later turn of the main queue, unless the
  // source is stopped before then. Frames while stopped are dropped.
  void deliver(TouchFrame touches, Size pad = kDefaultPadSize);

  bool running() const { return session_ != nullptr; }
  int startCount() const { return starts_; }

 private:
  MainQueue& queue_;
  std::shared_ptr<Session> session_;
  std::string unavailable_;
  std::string reason_;
  int starts_ = 0;
};

}  // namespace vt
