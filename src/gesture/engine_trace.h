#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vt {

// One change of state of the gesture engine's state machines: the touch interpretation
// ("engine": idle, undecided, drawing, ignore, windowSample) or window mode ("window": off, move,
// resize). Told only when the state really changed, with what made it change.
struct Transition {
  std::string_view machine;
  std::string_view from;
  std::string_view why;
  std::string_view to;
};

// Told every transition, on the main thread, as it happens.
using TransitionTrace = std::function<void(const Transition&)>;

// "engine: idle → two fingers → undecided"
inline std::string describe(const Transition& t) {
  std::string line;
  line.append(t.machine).append(": ").append(t.from).append(" → ");
  line.append(t.why).append(" → ").append(t.to);
  return line;
}

}  // namespace vt
