/*
 * Plays a recording off the main queue. start takes the first line and pins its recording time to
 * the clock. scheduleNext arms one timer for the next line, and playDue plays every line now due
 * before rearming. Frames go out only through the current session, and clicks press a button and
 * time its release.
 */
#include "app/recording_player.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/user_input.h"

namespace vt {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::size_t indexOf(MouseButton button) {
  return static_cast<std::size_t>(button);
}

}  // namespace

RecordingPlayer::RecordingPlayer(const Clock& clock, MainQueue& queue, UserInput& input,
                                 Lines lines)
    : clock_(clock), queue_(queue), input_(input), lines_(std::move(lines)) {}

RecordingPlayer::RecordingPlayer(const Clock& clock, MainQueue& queue, UserInput& input,
                                 std::vector<RecordedEvent> events)
    : RecordingPlayer(
          clock, queue, input, [events = std::move(events), at = std::size_t{0}]() mutable {
            // Each call moves out one event and advances at; past the end it gives nothing, so a
            // vector feeds the same Lines path as a streamed recording.
            return at < events.size() ? std::optional<RecordedEvent>(std::move(events[at++]))
                                      : std::nullopt;
          }) {}

RecordingPlayer::~RecordingPlayer() {
  // Cancelled first, so playDue cannot run on a destroyed player.
  timer_.cancel();
  for (MouseButton button : {MouseButton::left, MouseButton::right, MouseButton::middle}) {
    if (releases_[indexOf(button)].isValid()) release(button);
  }
  stop();
}

bool RecordingPlayer::start() {
  stop();
  session_ = std::make_shared<Session>();
  // Only the first start takes a line and sets the origin; later starts only renew the session, so
  // recording time runs on across a stop.
  if (!started_) {
    started_ = true;
    origin_ = clock_.now();
    next_ = lines_();
    if (next_) first_ = eventTime(*next_);
    scheduleNext();
  }
  return true;
}

void RecordingPlayer::stop() {
  if (session_) session_->active = false;
  session_.reset();
}

void RecordingPlayer::scheduleNext() {
  if (!next_) {
    // Posted, so that it comes after the last frame, which is on its way to `onFrame`.
    queue_.post([this] {
      if (onFinished) onFinished();
    });
    return;
  }
  // Example: origin_ 100, first_ 5, next line at 7.5 gives due 102.5; at clock 101 the timer waits
  // 1.5 s, and a past due waits 0.
  const double due = origin_ + eventTime(*next_) - first_;
  timer_ = queue_.schedule(std::max(0.0, due - clock_.now()), [this] { playDue(); });
}

// Every line whose time has come plays now, so a late timer never makes the recording drift.
void RecordingPlayer::playDue() {
  const double elapsed = clock_.now() - origin_;
  // With elapsed 2.0, lines at first_ plus 1.9 and plus 2.0 both play this turn.
  do {
    const RecordedEvent due = std::move(*next_);
    next_ = lines_();
    play(due);
  } while (next_ && eventTime(*next_) - first_ <= elapsed);
  scheduleNext();
}

void RecordingPlayer::play(const RecordedEvent& event) {
  std::visit(Overloaded{
                 [&](const PadFrame& frame) {
                   // With no session the frame is dropped, but the line is still used up.
                   if (session_) post(queue_, session_, frame.touches, frame.pad);
                 },
                 [&](const KeyDown& press) {
                   // Keys outside 0 to 0xFFFF are skipped rather than truncated.
                   if (press.key >= 0 && press.key <= 0xFFFF)
                     input_.typeKey(static_cast<std::uint16_t>(press.key));
                 },
                 [&](const PointerMove& move) { input_.movePointer(move.position); },
                 [&](const Click& click) { this->click(click.button); },
             },
             event);
}

void RecordingPlayer::click(MouseButton button) {
  Timer& pending = releases_[indexOf(button)];
  if (pending.isValid()) release(button);  // the previous click lets go first
  input_.pressButton(button, true);
  // Kept per button so a later click and the destructor can cancel it.
  pending = queue_.schedule(kClickSeconds, [this, button] { release(button); });
}

void RecordingPlayer::release(MouseButton button) {
  releases_[indexOf(button)].cancel();
  input_.pressButton(button, false);
}

}  // namespace vt
