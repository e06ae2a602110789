#pragma once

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

// One line of a recording; `lineNumber` is what an error names.
ParseResult<RecordedEvent> readRecordingLine(std::string_view line, std::size_t lineNumber = 1);
// A whole recording; the first bad line stops the reading.
ParseResult<std::vector<RecordedEvent>> readRecording(std::string_view text);

// One event as one line, without the line break.
std::string writeRecordingLine(const RecordedEvent& event);
// Every event on a line of its own.
std::string writeRecording(const std::vector<RecordedEvent>& events);

}  // namespace vt
