#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/geometry.h"
#include "touch/parse_result.h"
#include "touch/touch_point.h"

namespace vt {

// A recorded session is JSON lines, one event per line, times in seconds:
//   {"t":0.008,"pad":[130,82],"touches":[[id,state,x,y,major],...]}   a touch frame
//   {"t":0.5,"key":53}                                                 a key press (key code)
//   {"t":0.6,"pointer":[512,300]}                                      the pointer (screen points)
//   {"t":0.7,"click":"left"}                                           a mouse button press
// A frame without "pad" has the 130 x 82 mm default. Blank lines are skipped; keys other than
// these are ignored, so later versions can add some.

enum class MouseButton { left, right, middle };

const char* mouseButtonName(MouseButton button);
std::optional<MouseButton> mouseButtonNamed(std::string_view name);

// A key going down, as the event tap saw it: the desktop's virtual key code.
struct KeyDown {
  double time = 0;
  int key = 0;
  friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

struct PointerMove {
  double time = 0;
  Point position;
  friend bool operator==(const PointerMove&, const PointerMove&) = default;
};

struct Click {
  double time = 0;
  MouseButton button = MouseButton::left;
  friend bool operator==(const Click&, const Click&) = default;
};

using RecordedEvent = std::variant<PadFrame, KeyDown, PointerMove, Click>;

double eventTime(const RecordedEvent& event);

// Times beyond this (about 16 weeks) are refused: no session is that long, and the replay's
// clock would have to run the program's timers over all of it.
inline constexpr double kMaxRecordingTime = 1e7;

// How lines are read: lines as the recorder writes them by a reader made for their shapes (the
// general JSON reader for any other line), or every line by the general JSON reader, as earlier
// versions did (kept to compare the two).
enum class LineReading { shapedFirst, generalJson };

// One line of a recording; `lineNumber` is what an error names.
ParseResult<RecordedEvent> readRecordingLine(std::string_view line, std::size_t lineNumber = 1,
                                             LineReading reading = LineReading::shapedFirst);
// A whole recording; the first bad line stops the reading.
ParseResult<std::vector<RecordedEvent>> readRecording(
    std::string_view text, LineReading reading = LineReading::shapedFirst);

// A recording read a line at a time, as it is replayed: memory does not grow with its length,
// nor with a line's, as a line longer than `kMaxLineBytes` is refused (an endless one, such as
// /dev/zero gives, would otherwise be read for ever).
class RecordingReader {
 public:
  // Far above any line a recorder writes (a frame of ten fingers is some 300 bytes).
  static constexpr std::size_t kMaxLineBytes = 1 << 20;

  explicit RecordingReader(std::istream& in);
  // The next event, nothing at the end of the input, or the first bad line's error (a line too
  // long, or the input failing, is named as a bad line is).
  ParseResult<std::optional<RecordedEvent>> next();

 private:
  std::istream& in_;
  std::unique_ptr<char[]> line_;  // made at the first line, touched only as far as lines reach
  std::size_t lineNumber_ = 0;
};

// One event as one line, without the line break.
std::string writeRecordingLine(const RecordedEvent& event);
// Every event on a line of its own.
std::string writeRecording(const std::vector<RecordedEvent>& events);

}  // namespace vt
