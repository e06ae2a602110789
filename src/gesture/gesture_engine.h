#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gesture/engine_contacts.h"
#include "gesture/engine_trace.h"
#include "gesture/window_mode_session.h"
#include "gesture/window_sampler.h"
#include "platform/geometry.h"
#include "platform/main_queue.h"
#include "recognition/recognizer.h"
#include "touch/touch_point.h"

namespace vt {

class ActionRunner;
class Clock;
class Config;
class DebugLog;
class EventBlocker;
class LiveState;
class Overlay;
class Screens;
struct SettingsVisibility;
class TemplateStore;
class WindowCursor;
class WindowMover;

// Turns the stream of trackpad frames into decisions. Every touch that starts with two fingers
// is watched until it is known to be a letter being drawn, the hold-and-slide window gesture, a
// scroll, or something to leave alone (typing, a resting palm, a pinch, three fingers); the
// engine then drives the event blocker, the stroke overlay and the window-mode badge
// accordingly. It also serves the settings window through the hooks below.
//
// The touch's interpretation is one state machine (`Mode`) whose every change goes through
// `enter`, which applies the mode's effects and tells the trace; window mode and window-gesture
// sampling are objects of their own that the engine owns and drives.
//
// Main thread only. All distances are trackpad millimetres: a contact's normalised x and y
// times the pad's width and height, y growing away from the user.
class GestureEngine {
 public:
  enum class Mode {
    idle,          // no two-finger touch in progress
    undecided,     // two fingers have landed; watching them to decide
    drawing,       // the two fingers draw a stroke
    ignore,        // not for us: wait until every finger has lifted (also during window mode)
    windowSample,  // the touch is measured for window-gesture learning
  };

  // Everything the engine works with, handed in by whoever builds it.
  struct Services {
    const Clock& clock;
    MainQueue& mainQueue;
    const Screens& screens;
    Config& config;
    EventBlocker& blocker;
    Overlay& overlay;
    WindowCursor& cursor;
    WindowMover& mover;
    DebugLog& log;
    LiveState& liveState;
    const SettingsVisibility& settingsVisibility;
    TemplateStore& templates;
    ActionRunner& runner;
  };

  // Thresholds, in millimetres and seconds unless said otherwise.
  static constexpr double kThumbMajor = 10;       // a contact larger than this is a thumb
  static constexpr double kTypingWindow = 1.0;    // a key pressed this recently means typing
  static constexpr double kTypingMajor = 12;      // a resting hand while typing
  static constexpr double kTypingSpreadMM = 70;   // two hands on the pad while typing
  static constexpr double kPinchChange = 0.25;    // share of the start spread
  static constexpr double kOppositeMinMM = 2.5;   // both fingers moved this far ...
  static constexpr double kOppositeCosine = 0.3;  // ... in directions this far apart
  static constexpr double kVerticalRatio = 1.2;   // vertical over horizontal travel
  static constexpr double kHeldFloorMM = 2;       // a held finger may always move this little
  static constexpr double kHeldShare = 0.25;      // ... and less than this share of the slider
  static constexpr double kSlideFloorMM = 5;      // least slide that enters window mode
  static constexpr double kEarlyIconMoveMM = 2;   // slide before the badge shows early
  static constexpr double kEarlyIconDelay = 0.1;  // ... and time since touch-down
  static constexpr double kCandidateNearMM = 4;   // a fixed finger this still was a near miss
  static constexpr double kDrawMoveMM = 1.5;      // both fingers moved: a drawing may start
  static constexpr double kScrollMoveMM = 3.5;    // a narrow touch moved: it is a scroll
  static constexpr double kLiveSpreadStepMM = 1;  // live spread display ignores smaller changes
  static constexpr double kMinStrokeMM = 6;       // a stroke must be longer than this to count
  // Fingers that neither moved nor lifted for this long are taken as lifted: a stuck contact or
  // a recording that holds its fingers down must not keep scrolling and clicks swallowed.
  static constexpr double kRestLimit = 10 * 60;
  static constexpr double kRestMoveMM = 1;  // a resting finger's noise stays below this

  explicit GestureEngine(const Services& services);
  virtual ~GestureEngine();
  GestureEngine(const GestureEngine&) = delete;
  GestureEngine& operator=(const GestureEngine&) = delete;

  // The running program's engine. Defined by the application shell, which owns the window mover
  // and wires the engine to the shared services.
  static GestureEngine& shared();

  // Processes one frame: every contact the trackpad reports, in its order, and the sensing
  // surface in millimetres.
  void handle(const TouchFrame& contacts, Size padSize);
  // Abandons whatever is in progress and returns to idle. The hooks and the last stroke stay.
  void reset();

  // Hooks of the settings window, set and cleared there; the engine never clears them.
  // While a letter is set, strokes train it instead of being recognised.
  std::optional<std::string> trainingLetter;
  // Told the letter after a training stroke was stored.
  std::function<void(const std::string& letter)> onTrained;
  // Told the spread and the larger contact size of every two-finger touch-down (unless window
  // samples are being taken); the touch is then ignored.
  std::function<void(double spreadMM, double major)> onCalibrate;
  // Told each measured hold-and-slide touch.
  std::function<void(double drift, double dist, bool up, bool right, double spread)> onWindowSample;

  // Enters window mode with the fingers already down carried over. Called once a window was
  // grabbed.
  virtual void startWindowMode(const std::set<std::int32_t>& carry, bool resize);
  // Leaves window mode; nothing when it is off. Posted by the event blocker on a click or
  // Escape.
  void endWindowMode();
  // One poll of the pointer in window mode: the window follows it, a click ends the mode.
  void followMouse();

  // Told every change of the engine's mode and of window mode, as it happens (the replay
  // tool's `--trace`, tests). Nothing is told without one.
  void setTrace(TransitionTrace trace) { trace_ = std::move(trace); }

  // Told every inconsistency the engine finds in its own state (a frame it has no sensible
  // answer for). Without a listener they go to the standard error stream. Tests fail on them.
  void setBugListener(std::function<void(const std::string& message)> listener) {
    bugListener_ = std::move(listener);
  }

 protected:
  // Grabs the window under the pointer for window mode; true when there is one. A seam so
  // tests can stand in for a window without the accessibility tree behind it.
  virtual bool grabWindow();
  // Recognises a finished stroke among the letters that have an enabled binding. A seam so
  // tests can choose what recognition finds.
  virtual std::optional<Recognizer::Result> recognizeStroke(const Stroke& stroke) const;

 private:
  // The one place the mode changes. Applies what the new mode asks of the event blocker
  // (`drawing` and `windowSample` block, `idle` and leaving a drawing release, the others keep
  // what the touch had), clears the early overlay and badge when the touch stops being
  // undecided (a drawing keeps the overlay, window mode the badge), and tells the trace when
  // the mode really changed.
  void enter(Mode next, const char* why);

  // Acts on one frame according to the mode.
  void dispatch(const TouchFrame& contacts, const Touching& touching);
  void touchDown(const TouchFrame& contacts, const Touching& touching);
  void begin(const Touching& touching, const char* why);
  void classify(const Touching& touching);
  // How the pair has moved since it landed, as classify() weighs it for a window gesture.
  struct PairMotion {
    double maxMove = 0;
    double minMove = 0;
    double elapsed = 0;
    bool held = false;      // one finger stayed while the other slid
    bool vertical = false;  // the slide is mostly up or down
    bool sideOK = false;    // the sliding finger is on the configured side
    bool resize = false;
  };
  // The window gesture's part of classify(); true when it has decided this touch.
  bool classifyWindowSlide(const Touching& touching, const PairMotion& m);
  void windowModeEnded();
  void checkConsistency();

  // Notes whether the touching fingers moved or changed, and keeps a timer for their rest.
  void watchRest(const Touching& touching);
  // The rest timer's end: the fingers lift, as far as the engine is concerned, once they have
  // rested for `kRestLimit`.
  void restEnded();

  std::optional<std::string> rejectReason(const TouchFrame& contacts) const;
  bool isPalm(const TouchFrame& contacts) const;
  std::optional<std::string> pinchReason(const Touching& touching) const;

  // Stroke drawing and completion.
  void handleDrawing(const Touching& touching);
  void finishDrawing();

  // Window samples.
  void startWindowSample(const Touching& touching, double spread);
  void handleWindowSample(const Touching& touching);

  Point mm(const TouchPoint& contact) const { return millimetres(contact, pad_); }
  void log(const std::string& message);
  void bug(const std::string& message);

  const Clock& clock_;
  MainQueue& queue_;
  Config& config_;
  EventBlocker& blocker_;
  Overlay& overlay_;
  WindowCursor& cursor_;
  DebugLog& log_;
  LiveState& liveState_;
  const SettingsVisibility& settingsVisibility_;
  TemplateStore& templates_;
  ActionRunner& runner_;
  WindowMover& mover_;

  Mode mode_ = Mode::idle;
  TransitionTrace trace_;
  // The current two-finger touch.
  std::map<std::int32_t, Point> startPos_;
  double startSpread_ = 0;
  bool wide_ = false;
  std::vector<Point> path_;
  bool overlayEarly_ = false;  // the overlay was shown before the touch was classified
  double beginTime_ = 0;
  bool iconEarly_ = false;  // the badge was shown before window mode was entered
  Size pad_ = kDefaultPadSize;
  // Some finger touched in the latest frame: window mode ending between frames knows whether
  // there is a touch left to wait for.
  bool fingersDown_ = false;
  // Where the touching fingers were (mm) when they last moved or changed, and since when.
  std::vector<std::pair<std::int32_t, Point>> restingAt_;  // kept, so no frame allocates
  double restingSince_ = 0;
  Timer restTimer_;
  // What the trace calls the fingers lifting: they did, or they rested too long.
  const char* liftedWhy_ = "lifted";

  WindowModeSession window_;
  WindowSampler sampler_;

  std::function<void(const std::string&)> bugListener_;
};

// The mode's name as written in code ("idle", "undecided", ...), for messages.
const char* toString(GestureEngine::Mode mode);

}  // namespace vt
