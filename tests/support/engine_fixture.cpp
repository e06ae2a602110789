/*
 * Builds the desktop's screen, pointer and hooks, turns millimetre fingers into normalised frames
 * stamped with fixture-relative time, and checks each traced transition against the state the
 * previous one reported, keeping `mode_` and `windowState_` in step with the engine.
 */
#include "support/engine_fixture.h"

namespace vt {

void PrintTo(GestureEngine::Mode mode, std::ostream* os) {
  *os << toString(mode);
}

EngineFixture::EngineFixture() : origin_(sim.time.now()) {
  sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}});
  sim.screens.setPointer({500, 300});
  blocker.setOnEndWindowMode([this] { engine.endWindowMode(); });
  debugLog.setListener([this](const std::string& message) { logLines.push_back(message); });
  engine.setBugListener(
      [](const std::string& message) { ADD_FAILURE() << "gesture engine bug: " << message; });
  engine.setTrace([this](const Transition& transition) { traced(transition); });
}

void EngineFixture::traced(const Transition& transition) {
  transitions.push_back(describe(transition));
  EXPECT_NE(transition.from, transition.to) << transitions.back();
  // Window transitions are checked against and stored in `windowState_` only, never in `mode_`.
  if (transition.machine == "window") {
    EXPECT_EQ(transition.from, windowState_) << transitions.back();
    windowState_ = transition.to;
    return;
  }
  EXPECT_EQ(transition.from, toString(mode_)) << transitions.back();
  using Mode = GestureEngine::Mode;
  // Modes are matched by their `toString` form; a mode missing from this list makes every
  // transition into it fail below.
  for (Mode m : {Mode::idle, Mode::undecided, Mode::drawing, Mode::ignore, Mode::windowSample}) {
    if (transition.to == toString(m)) {
      mode_ = m;
      return;
    }
  }
  ADD_FAILURE() << "a transition to no mode: " << transitions.back();
}

TouchFrame EngineFixture::frame(const std::vector<Finger>& touches, Size pad) {
  TouchFrame contacts;
  for (const Finger& t : touches) {
    // Coordinates are divided by the pad size, so a finger at x = 50 mm on a 100 mm wide pad
    // becomes 0.5; id, state and size pass through.
    contacts.push_back({t.id, t.state, t.x / pad.width, t.y / pad.height, t.major});
  }
  return contacts;
}

void EngineFixture::send(double seconds, const std::vector<Finger>& touches, Size pad) {
  sim.time.advanceTo(at(seconds));
  engine.handle(frame(touches, pad), pad);
}

void EngineFixture::slide(double seconds, Finger first, Finger second, Point offset0, Point offset1,
                          int steps) {
  send(seconds, {first, second});
  for (int i = 1; i <= steps; ++i) {
    // With 10 steps, step 3 moves each finger by 0.3 of its offset and is sent 30 ms after the
    // landing frame; the last frame reaches the full offset at seconds + 0.1.
    double share = static_cast<double>(i) / steps;
    Finger a = first;
    Finger b = second;
    a.x += offset0.x * share;
    a.y += offset0.y * share;
    b.x += offset1.x * share;
    b.y += offset1.y * share;
    send(seconds + 0.01 * i, {a, b});
  }
}

}  // namespace vt
