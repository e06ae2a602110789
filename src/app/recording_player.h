#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/main_queue.h"
#include "platform/touch_source.h"
#include "touch/recording.h"

namespace vt {

class Clock;
class UserInput;

// A recorded session played into the running program as its trackpad (`velkintouch --play`).
// The lines are taken one at a time as they come due, so a recording read as it plays is never
// held whole. They keep the recording's pace, counted from its first line, which plays when the
// program first starts the source: each frame is posted to the main queue as a touchpad's reader
// posts it, and pointer, click and key lines are performed on the desktop through `UserInput`, so
// the rest of the program meets them as a user's. No device is opened. Stopping the source (as the
// reconnect after wake does) drops the frames due until the next start, as a touchpad's would;
// the recording's time runs on, and pointer and key lines are performed all the same. Main
// thread.
class RecordingPlayer : public TouchSource {
 public:
  // How long a played click holds its button down: about as long as a quick click.
  static constexpr double kClickSeconds = 1.0 / 30;

  // The recording's lines in order, one a call; nothing once they are all given (or the rest
  // cannot be read).
  using Lines = std::function<std::optional<RecordedEvent>()>;

  // `clock`, `queue` and `input` outlive the player.
  RecordingPlayer(const Clock& clock, MainQueue& queue, UserInput& input, Lines lines);
  RecordingPlayer(const Clock& clock, MainQueue& queue, UserInput& input,
                  std::vector<RecordedEvent> events);
  // Releases any button a click still holds.
  ~RecordingPlayer() override;
  RecordingPlayer(const RecordingPlayer&) = delete;
  RecordingPlayer& operator=(const RecordingPlayer&) = delete;

  bool start() override;
  void stop() override;

  // Called once, on the main thread, after the last line was played and its frame delivered (on
  // the turn after the first start for an empty recording).
  std::function<void()> onFinished;

  bool finished() const { return started_ && !next_; }

 private:
  void scheduleNext();
  void playDue();
  void play(const RecordedEvent& event);
  void click(MouseButton button);
  void release(MouseButton button);

  const Clock& clock_;
  MainQueue& queue_;
  UserInput& input_;
  Lines lines_;
  std::optional<RecordedEvent> next_;  // the line to play next, once started
  bool started_ = false;
  double origin_ = 0;  // clock time at which the first line played
  double first_ = 0;   // the first line's time in the recording
  Timer timer_;
  std::array<Timer, 3> releases_;  // per button, while a click holds it down
  std::shared_ptr<Session> session_;
};

}  // namespace vt
