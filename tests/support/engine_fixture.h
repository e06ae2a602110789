#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gesture/gesture_engine.h"
#include "recognition/recognizer.h"
#include "support/engine_desk.h"

namespace vt {

void PrintTo(GestureEngine::Mode mode, std::ostream* os);

// One contact of a test frame: id, state (3 and 4 touch, 5 lifts), position in mm from the
// pad's left and near edges, and contact size.
struct Finger {
  std::int32_t id = 0;
  std::int32_t state = 4;
  double x = 0;
  double y = 0;
  double major = 5;
};

// The engine with its window grab and window-mode entry observable: `windowUnderPointer`
// decides what the grab finds (unset: ask the real window mover), `recognition` what a finished
// stroke is recognised as (unset: ask the real recogniser), and every entry into window mode is
// kept in `windowStarts`.
class ObservedEngine : public GestureEngine {
 public:
  using GestureEngine::GestureEngine;

  struct WindowStart {
    std::set<std::int32_t> carry;
    bool resize = false;
  };

  std::optional<bool> windowUnderPointer;
  std::optional<Recognizer::Result> recognition;
  std::vector<WindowStart> windowStarts;

  void startWindowMode(const std::set<std::int32_t>& carry, bool resize) override {
    windowStarts.push_back({carry, resize});
    GestureEngine::startWindowMode(carry, resize);
  }

 protected:
  bool grabWindow() override {
    return windowUnderPointer ? *windowUnderPointer : GestureEngine::grabWindow();
  }
  std::optional<Recognizer::Result> recognizeStroke(const Stroke& stroke) const override {
    return recognition ? recognition : GestureEngine::recognizeStroke(stroke);
  }
};

// A gesture engine on the simulated desktop with all its collaborators, fed with frames whose
// contacts are given in trackpad millimetres at explicit times.
//
// What the engine did lands in `sim.record` as the desktop saw it ("overlay path 3",
// "overlay show", "overlay hide", "badge show move 485 285", "badge hide", "pointer hide") and
// its diagnostic messages in `logLines`, and every transition it reports in `transitions`
// ("engine: idle → two fingers → undecided"); `mode()` and `windowMode()` are the states those
// transitions tell. The pointer rests at (500, 300) on one 1440 × 900 screen. A test fails when
// the engine reports an inconsistency in its own state, or a transition from a state other than
// the one it last reported.
class EngineFixture : public ::testing::Test, protected EngineDesk {
 protected:
  EngineFixture();

  // The frame's contacts, normalised on `pad`.
  static TouchFrame frame(const std::vector<Finger>& touches, Size pad = kDefaultPadSize);
  // Hands the frame to the engine at `seconds` after the fixture was made (time only moves on).
  void send(double seconds, const std::vector<Finger>& touches, Size pad = kDefaultPadSize);
  // Every finger off the pad.
  void lift(double seconds) { send(seconds, {}); }
  // Two fingers land at `seconds` and move in `steps` frames, 10 ms apart, each by its own
  // total offset (mm). The second finger moves by `offset1`.
  void slide(double seconds, Finger first, Finger second, Point offset0, Point offset1,
             int steps = 10);

  // The record lines of one kind, without the kind ("overlay", "badge", "pointer").
  std::vector<std::string> effects(const std::string& kind) const { return sim.record.of(kind); }
  // The fixture's time origin plus `seconds`.
  double at(double seconds) const { return origin_ + seconds; }

  // The engine's mode and window mode as its latest transitions reported them.
  GestureEngine::Mode mode() const { return mode_; }
  bool windowMode() const { return windowState_ != "off"; }
  bool windowResizing() const { return windowState_ == "resize"; }

  ObservedEngine engine{engineServices()};
  std::vector<std::string> logLines;
  std::vector<std::string> transitions;

 private:
  void traced(const Transition& transition);

  double origin_;
  GestureEngine::Mode mode_ = GestureEngine::Mode::idle;
  std::string windowState_ = "off";
};

}  // namespace vt
