/*
 * Turns each trackpad frame and each key press into one replay-format line for the sink. Each line
 * is stamped with the clock's seconds since this recorder was built.
 */
#include "app/session_recorder.h"

#include "platform/clock.h"
#include "touch/recording.h"

namespace vt {

// start_ is read once here, so every stamp counts from construction.
SessionRecorder::SessionRecorder(const Clock& clock, Sink sink)
    : clock_(clock), sink_(std::move(sink)), start_(clock.now()) {}

double SessionRecorder::elapsed() const {
  return clock_.now() - start_;
}

void SessionRecorder::frame(const TouchFrame& touches, Size pad) {
  sink_(writeRecordingLine(PadFrame{elapsed(), touches, pad}));
}

void SessionRecorder::keyPress(std::uint16_t keyCode) {
  sink_(writeRecordingLine(KeyDown{elapsed(), keyCode}));
}

}  // namespace vt
