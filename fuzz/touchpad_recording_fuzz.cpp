// Reads an arbitrary text as a kernel event recording of a touchpad (evemu, ChromiumOS log or
// evtest), decodes its touch frames and checks that they make a readable recorded session.
// A NUL byte splits the input: what follows it is the separate device description.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "touch/evemu_reader.h"
#include "touch/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::string_view> device;
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    device = text.substr(nul + 1);
    text = text.substr(0, nul);
  }
  (void)vt::parseEvemuDevice(text);
  const vt::ParseResult<std::vector<vt::RecordedEvent>> events =
      vt::readTouchpadRecording(text, device);
  if (!events) return 0;

  for (const vt::RecordedEvent& event : *events) {
    const auto* frame = std::get_if<vt::PadFrame>(&event);
    FUZZ_CHECK(frame != nullptr);
    FUZZ_CHECK(std::isfinite(frame->time));
    FUZZ_CHECK(std::isfinite(frame->pad.width) && frame->pad.width > 0);
    FUZZ_CHECK(std::isfinite(frame->pad.height) && frame->pad.height > 0);
    for (const vt::TouchPoint& touch : frame->touches) {
      FUZZ_CHECK(touch.x >= 0 && touch.x <= 1 && touch.y >= 0 && touch.y <= 1);
      FUZZ_CHECK(std::isfinite(touch.major));
    }
  }
  // A capture written as a recorded session reads back as it was, as long as its times fit the
  // session format's range (captures keep the kernel's clock, often the date in seconds; the
  // session format counts from the start of the recording and refuses times past 10^7 s).
  const vt::ParseResult<std::vector<vt::RecordedEvent>> reread =
      vt::readRecording(vt::writeRecording(*events));
  bool inRange = true;
  for (const vt::RecordedEvent& event : *events) {
    const double time = std::get<vt::PadFrame>(event).time;
    inRange = inRange && time >= 0 && time <= vt::kMaxRecordingTime;
  }
  if (inRange) {
    FUZZ_CHECK(reread.ok() && *reread == *events);
  } else {
    FUZZ_CHECK(!reread.ok() && reread.error().line > 0);
  }
  return 0;
}
