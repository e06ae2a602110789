#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "touch/evdev_decoder.h"
#include "touch/parse_result.h"
#include "touch/recording.h"

namespace vt {

// Readers of kernel event recordings of touchpads, in the three text formats tools write:
//
// - evemu: a header of "N:" (name), "I:" (ids), "P:" (property bytes), "B:" (event bits) and
//   "A: <code hex> <min> <max> <fuzz> <flat> [<resolution>]" lines, then
//   "E: <sec>.<usec> <type hex> <code hex> <value>" events; "#" starts a comment. A file without
//   a header takes its device from a separate description (a ".desc" file, or the "A:" lines of
//   a ".touchpad" file).
// - the ChromiumOS touchpad-test logs: "# device: <name>" and
//   "# absinfo: <code> <min> <max> <fuzz> <flat> <resolution>" (decimal) header lines, then the
//   same "E:" lines. Read by the evemu reader.
// - evtest text: an optional "Supported events:" header with each axis's Value, Min, Max, Fuzz,
//   Flat and Resolution lines, then "Event: time <sec>.<usec>, type <n> (...), code <n> (...),
//   value <v>" lines and "Event: time ..., -------------- SYN_REPORT ------------" lines.
//
// The recording's own header describes its device when it has one; the separate description is
// the fallback. Either must have both multi-touch position axes.

struct EventStream {
  DeviceDescription device;
  std::vector<InputEvent> events;
};

// A device description alone: the header lines of an evemu file.
ParseResult<DeviceDescription> parseEvemuDevice(std::string_view text);

ParseResult<EventStream> parseEvemu(std::string_view text,
                                    std::optional<std::string_view> device = std::nullopt);
ParseResult<EventStream> parseEvtest(std::string_view text,
                                     std::optional<std::string_view> device = std::nullopt);

// The touch frames of a stream as recorded events, with times counted from the stream's first
// event.
std::vector<RecordedEvent> decodeStream(const EventStream& stream);

// Parse and decode in one step.
ParseResult<std::vector<RecordedEvent>> readEvemu(
    std::string_view text, std::optional<std::string_view> device = std::nullopt);
ParseResult<std::vector<RecordedEvent>> readEvtest(
    std::string_view text, std::optional<std::string_view> device = std::nullopt);
// Any of the three formats, told apart by their content.
ParseResult<std::vector<RecordedEvent>> readTouchpadRecording(
    std::string_view text, std::optional<std::string_view> device = std::nullopt);

}  // namespace vt
