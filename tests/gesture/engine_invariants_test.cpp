// Seeded random hands on the simulated desktop: fingers landing, moving and lifting, thumbs,
// palms, third fingers, typing, pointer moves and clicks, with the settings and the settings
// window's hooks changing underneath. After every frame and every stretch of time the engine's
// promises to the rest of the program must hold, whatever the hands did:
//
// - blocking is off once no finger touches outside window mode, and the engine is idle after the
//   pad's empty frame;
// - the stroke overlay only stays up while a touch may still draw, or with the "?" of a failed
//   stroke, which goes after 0.35 s;
// - the system pointer is hidden exactly while the window-mode badge shows, once at most, and the
//   badge shows in window mode and otherwise only while the touch is undecided;
// - the settings window's hooks stay as it set them;
// - the engine never reports an inconsistency in its own state, and its transitions form one
//   unbroken story (each starts from the state the one before ended in).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gesture/gesture_engine.h"
#include "platform/format.h"
#include "recognition/templates.h"
#include "support/engine_desk.h"

namespace vt {
namespace {

using Mode = GestureEngine::Mode;

constexpr double kFrameInterval = 0.01;  // the pad reports at 100 Hz
constexpr double kTimeSlack = 1e-6;
constexpr int kEscape = 53;
// The one window on the desktop, in accessibility space.
constexpr Rect kWindowFrame{{100, 100}, {700, 500}};

// One finger (or palm) on the pad, in millimetres.
struct Contact {
  std::int32_t id = 0;
  Point pos;
  Point velocity;   // mm per frame
  double turn = 0;  // the velocity turns by this many radians per frame
  double jitter = 0.02;
  double major = 6;
  bool ghost = false;  // reported with state 5 only: a palm hovering at the edge of contact
  int otherState = 0;  // reported with this state code, when set
  bool fresh = true;
  bool lifting = false;
  std::vector<Point> script;  // offsets to follow frame by frame instead of the velocity
  std::size_t scriptAt = 0;
};

// What the test set on the engine's hooks; the engine must leave them so.
struct Hooks {
  std::optional<std::string> trainingLetter;
  bool onTrained = false;
  bool onCalibrate = false;
  bool onWindowSample = false;
};

class RandomHands {
 public:
  explicit RandomHands(std::uint32_t seed) : seed_(seed), rng_(seed) {
    desk_.sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}});
    desk_.sim.screens.setPointer({500, 300});
    desk_.sim.workspace.addApplication(501, "com.example.Notes", "Notes");
    // A window under part of the screen: window gestures over it grab it, elsewhere they find
    // nothing.
    window_ = desk_.sim.accessibility.addWindow(501, kWindowFrame, "notes");
    desk_.blocker.setOnEndWindowMode([this] { engine_.endWindowMode(); });
    desk_.debugLog.setListener([this](const std::string& line) { trace("log " + line); });
    engine_.setBugListener([this](const std::string& message) { bugs_.push_back(message); });
    engine_.setTrace([this](const Transition& transition) { traced(transition); });
    desk_.blocker.start();
  }

  // Runs random episodes until `frames` frames were handled or an invariant broke; returns the
  // first broken invariant with the story leading to it, or nothing.
  std::optional<std::string> run(int frames) {
    while (framesSent_ < frames && !failure_) {
      episode();
      pause();
    }
    if (!failure_) return std::nullopt;
    std::ostringstream story;
    story << "seed " << seed_ << ", frame " << framesSent_ << ": " << *failure_ << "\nlast steps:";
    for (const Step& step : trace_) story << "\n  " << describe(step);
    return story.str();
  }

  int hookCalls() const { return hookCalls_; }
  int windowModes() const { return windowModes_; }
  int drawings() const { return drawings_; }

 private:
  // --- random numbers ---

  // Between the two bounds in either order (a small pad may leave less room than a wide spread).
  double uniform(double a, double b) {
    return std::uniform_real_distribution<double>(std::min(a, b), std::max(a, b))(rng_);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng_); }
  double normal() { return std::normal_distribution<double>(0, 1)(rng_); }

  // --- episodes: one hand movement each, from the first finger landing to the last lifting ---

  void episode() {
    // Now and then the program is switched off, or the trackpad reconnected, in mid-gesture.
    interruptAt_ = chance(0.15) ? framesSent_ + 1 + pick(40) : -1;
    switch (pick(10)) {
      case 0:
      case 1:
      case 2:
        drawStroke();
        break;
      case 3:
      case 4:
        windowGesture();
        break;
      case 5:
        twoFingers(uniform(8, 26), [this](Contact& a, Contact& b) {  // a scroll
          a.velocity = b.velocity = {uniform(-0.6, 0.6), uniform(-1.2, 1.2)};
        });
        break;
      case 6:
        twoFingers(uniform(15, 50), [this](Contact& a, Contact& b) {  // a pinch or a rotation
          a.velocity = {uniform(-0.5, 0.5), uniform(-0.5, 0.5)};
          b.velocity = {-a.velocity.x, -a.velocity.y};
          if (chance(0.5)) b.turn = a.turn = uniform(-0.05, 0.05);
        });
        break;
      case 7:
        oneFinger();
        break;
      case 8:
        restingHand();
        break;
      default:
        chaos();
        break;
    }
    if (windowMode_) windowModeTail();
  }

  // Two fingers landing `spread` mm apart somewhere on the pad; `shape` sets their motion.
  template <class Shape>
  void twoFingers(double spread, Shape shape, int minFrames = 5, int maxFrames = 80) {
    const double angle = uniform(-0.6, 0.6);
    Contact a = newContact({uniform(10, pad_.width - 10 - spread), uniform(10, pad_.height - 10)});
    Contact b =
        newContact({a.pos.x + spread * std::cos(angle), a.pos.y + spread * std::sin(angle)});
    shape(a, b);
    land(a);
    land(b);
    moveFor(minFrames + pick(maxFrames - minFrames + 1));
    liftAll();
  }

  // Two fingers wide apart drawing together: a built-in letter, or a wandering curve.
  void drawStroke() {
    const double spread = uniform(std::max(10.0, desk_.config.spreadMM() - 5), 60);
    twoFingers(
        spread,
        [this](Contact& a, Contact& b) {
          if (chance(0.5)) {
            const auto& letters = Templates::builtIn();
            auto it = std::next(letters.begin(), pick(static_cast<int>(letters.size())));
            const Stroke& shape = it->second.front();
            const double size = uniform(15, 40);
            const int frames = 20 + pick(100);
            for (int k = 0; k <= frames; ++k) {
              const double at =
                  static_cast<double>(k) / frames * static_cast<double>(shape.size() - 1);
              const std::size_t i = std::min(static_cast<std::size_t>(at), shape.size() - 2);
              const double share = at - static_cast<double>(i);
              const Point p{shape[i].x + (shape[i + 1].x - shape[i].x) * share,
                            shape[i].y + (shape[i + 1].y - shape[i].y) * share};
              a.script.push_back({(p.x - shape.front().x) * size, (p.y - shape.front().y) * size});
            }
            b.script = a.script;
          } else {
            a.velocity = b.velocity = {uniform(-1, 1), uniform(-1, 1)};
            a.turn = b.turn = uniform(-0.08, 0.08);
          }
        },
        chance(0.3) ? 3 : 10, chance(0.3) ? 15 : 150);  // some strokes are quick flicks
    ++drawings_;
  }

  // One finger held while the other slides up or down beside it, narrow enough to be no letter.
  void windowGesture() {
    const Config& config = desk_.config;
    const double spread = chance(0.8) && config.spreadMM() > config.winSpreadMin()
                              ? uniform(config.winSpreadMin(), config.spreadMM())
                              : uniform(config.winSpreadMin() - 3, config.spreadMM() + 3);
    const bool sliderRight = chance(0.8) == config.winSlideRight();
    // Mostly over the window, so that there is something to grab.
    if (chance(0.8)) {
      desk_.sim.accessibility.set(window_, ax::kPosition, kWindowFrame.origin);
      desk_.sim.accessibility.set(window_, ax::kSize, kWindowFrame.size);
      desk_.sim.screens.setPointer({uniform(150, 750), uniform(450, 750)});
    }
    Contact held =
        newContact({uniform(15, pad_.width - 15 - spread), uniform(20, pad_.height - 20)});
    Contact slider = newContact({held.pos.x + spread, held.pos.y + uniform(-3, 3)});
    if (!sliderRight) std::swap(held.pos, slider.pos);
    held.velocity = {0, 0};
    held.jitter = chance(0.8) ? 0.03 : 0.15;
    slider.velocity = {uniform(-0.1, 0.1), (chance(0.5) ? 1 : -1) * uniform(0.3, 1.2)};
    if (chance(0.5)) {
      land(held);
      land(slider);
    } else {
      land(slider);
      land(held);
    }
    moveFor(10 + pick(40));
    if (windowMode_) ++windowModes_;
    liftAll();
  }

  // The pointer finger: a move, a short tap, or a long press.
  void oneFinger() {
    Contact c = newContact({uniform(5, pad_.width - 5), uniform(5, pad_.height - 5)});
    c.velocity = {uniform(-1, 1), uniform(-1, 1)};
    if (chance(0.4)) c.velocity = {0, 0};
    land(c);
    moveFor(chance(0.5) ? 1 + pick(15) : 5 + pick(60));
    liftAll();
  }

  // A thumb or a palm resting, maybe hovering at the edge of contact, while fingers work.
  void restingHand() {
    Contact rest = newContact({uniform(5, pad_.width - 5), uniform(2, 20)});
    rest.major = chance(0.5) ? uniform(10.2, 13.5) : uniform(13, 30);
    rest.ghost = chance(0.4);
    rest.jitter = 0.05;
    land(rest);
    moveFor(pick(5));
    const double spread = uniform(15, 50);
    Contact a = newContact({uniform(10, pad_.width - 10 - spread), uniform(30, pad_.height - 10)});
    Contact b = newContact({a.pos.x + spread, a.pos.y});
    a.velocity = b.velocity = {uniform(-1, 1), uniform(-1, 1)};
    land(a);
    land(b);
    moveFor(5 + pick(60));
    liftAll();
  }

  // Anything: up to five fingers landing and lifting at random, some with state codes the
  // engine does not know, now and then two under one id.
  void chaos() {
    const int frames = 5 + pick(100);
    for (int k = 0; k < frames && !failure_; ++k) {
      if (contacts_.size() < 5 && chance(0.15)) {
        Contact c = newContact({uniform(0, pad_.width), uniform(0, pad_.height)});
        c.velocity = {uniform(-1, 1), uniform(-1, 1)};
        c.major = chance(0.8) ? uniform(3, 9) : uniform(9, 25);
        if (chance(0.1)) c.otherState = 1 + 5 * pick(2) + pick(2);  // 1, 2, 6 or 7
        if (!contacts_.empty() && chance(0.05)) c.id = contacts_.front().id;
        contacts_.push_back(c);
      }
      if (!contacts_.empty() && chance(0.08)) liftOne();
      frame();
    }
    liftAll();
  }

  // Window mode stays after the fingers lift: the pointer drags the window until a tap, a click,
  // Escape or the same gesture ends it, or it carries on into the next episodes.
  void windowModeTail() {
    const int polls = 20 + pick(60);
    for (int k = 0; k < polls && !failure_; ++k) {
      movePointer(uniform(-8, 8), uniform(-8, 8));
      advance(uniform(0.005, 0.03));
    }
    switch (pick(6)) {
      case 0: {  // a tap
        advance(0.35);
        Contact c = newContact({uniform(20, 100), uniform(20, 60)});
        c.velocity = {0, 0};
        land(c);
        moveFor(pick(20));
        liftAll();
        break;
      }
      case 1:
        click();
        break;
      case 2:
        key(kEscape);
        break;
      case 3:
        windowGesture();
        break;
      default:
        break;  // later episodes see it
    }
  }

  // Time passes between hand movements; the desktop gets on with other things meanwhile.
  void pause() {
    // The settings window's flows and switching off last a while, not for good.
    if (!desk_.config.enabled() && chance(0.5)) desk_.config.setEnabled(true);
    if (chance(0.2)) clearHooks();
    if (chance(0.25)) key(chance(0.2) ? kEscape : pick(50));
    if (chance(0.1)) click();
    if (chance(0.3)) movePointer(uniform(-300, 300), uniform(-200, 200));
    if (chance(0.15)) changeHooks();
    if (chance(0.12)) changeSettings();
    if (chance(0.1)) {
      // After sleep or a display change a panel may be reported shown without being seen, and
      // the shell rebuilds the overlay.
      desk_.sim.panels.setNewStrokePanelsOnScreen(chance(0.5));
      if (chance(0.5)) desk_.overlay.rebuild();
      trace("panels changed");
    }
    if (chance(0.03))
      pad_ = chance(0.5) ? kDefaultPadSize : Size{uniform(60, 160), uniform(40, 110)};
    advance(chance(0.6) ? uniform(0.01, 0.4) : uniform(0.4, 2.5));
  }

  // --- what may happen at any frame ---

  void noise() {
    if (!chance(0.03)) return;
    switch (pick(11)) {
      case 0:  // another finger lands
        if (contacts_.size() < 5) {
          Contact c = newContact({uniform(0, pad_.width), uniform(0, pad_.height)});
          c.velocity = {uniform(-0.5, 0.5), uniform(-0.5, 0.5)};
          contacts_.push_back(c);
        }
        break;
      case 1:  // a finger lifts early
        if (!contacts_.empty()) liftOne();
        break;
      case 2:  // one finger takes another's place within a frame
        if (!contacts_.empty()) {
          Contact& old =
              contacts_[static_cast<std::size_t>(pick(static_cast<int>(contacts_.size())))];
          Contact c = newContact(old.pos);
          c.velocity = old.velocity;
          old.lifting = chance(0.5);
          if (!old.lifting)
            old.id = c.id;  // vanished without a lifting frame
          else
            contacts_.push_back(c);
        }
        break;
      case 3:  // a finger turns out to be a thumb or a palm
        if (!contacts_.empty()) {
          contacts_[static_cast<std::size_t>(pick(static_cast<int>(contacts_.size())))].major =
              uniform(9, 30);
        }
        break;
      case 4:
        key(chance(0.2) ? kEscape : pick(50));
        break;
      case 5:
        click();
        break;
      case 6:
        changeHooks();
        break;
      case 7:
        changeSettings();
        break;
      case 8:  // the main thread was busy for a moment
        advance(uniform(0.05, 0.5));
        break;
      case 9:
        movePointer(uniform(-40, 40), uniform(-40, 40));
        break;
      default:
        if (!contacts_.empty()) {  // a jump: the pad lost track for a moment
          Contact& c =
              contacts_[static_cast<std::size_t>(pick(static_cast<int>(contacts_.size())))];
          c.pos = {uniform(0, pad_.width), uniform(0, pad_.height)};
        }
        break;
    }
  }

  void clearHooks() {
    hooks_ = Hooks();
    engine_.trainingLetter.reset();
    engine_.onTrained = nullptr;
    engine_.onCalibrate = nullptr;
    engine_.onWindowSample = nullptr;
    trace("hooks cleared");
  }

  void interrupt() {
    if (chance(0.5)) {
      trace("reset");
      engine_.reset();
    } else {
      trace("switched off");
      desk_.config.setEnabled(false);
    }
    check("after an interruption");
  }

  // The settings window's flow may finish inside its hook and clear every hook, this one too.
  void hookCalled() {
    ++hookCalls_;
    if (chance(0.2)) clearHooks();
  }

  void changeHooks() {
    switch (pick(5)) {
      case 0: {
        static const char* const letters[] = {"A", "M", "Up", "/Down", "별"};
        hooks_.trainingLetter =
            chance(0.5) ? std::optional<std::string>(letters[pick(5)]) : std::nullopt;
        engine_.trainingLetter = hooks_.trainingLetter;
        break;
      }
      case 1:
        hooks_.onTrained = chance(0.5);
        engine_.onTrained = nullptr;
        if (hooks_.onTrained) engine_.onTrained = [this](const std::string&) { hookCalled(); };
        break;
      case 2:
        hooks_.onCalibrate = chance(0.35);
        engine_.onCalibrate = nullptr;
        if (hooks_.onCalibrate) engine_.onCalibrate = [this](double, double) { hookCalled(); };
        break;
      case 3:
        hooks_.onWindowSample = chance(0.35);
        engine_.onWindowSample = nullptr;
        if (hooks_.onWindowSample) {
          engine_.onWindowSample = [this](double, double, bool, bool, double) { hookCalled(); };
        }
        break;
      default:
        desk_.settingsVisibility.isVisible = !desk_.settingsVisibility.isVisible;
        break;
    }
    trace("hooks training=" + hooks_.trainingLetter.value_or("-") +
          formatted(" trained=%d calibrate=%d sample=%d", hooks_.onTrained, hooks_.onCalibrate,
                    hooks_.onWindowSample));
  }

  void changeSettings() {
    Config& config = desk_.config;
    switch (pick(9)) {
      case 0:
        config.setPalmMajor(chance(0.5) ? 0 : uniform(12, 20));
        break;
      case 1:
        config.setDrawEnabled(chance(0.75));
        break;
      case 2:
        config.setMoveEnabled(chance(0.75));
        break;
      case 3:
        config.setSpreadMM(uniform(18, 40));
        break;
      case 4:
        config.setWinSlideRight(chance(0.5));
        break;
      case 5:
        config.setWinMoveUp(chance(0.5));
        break;
      case 6:
        config.setWinFixMax(uniform(0.5, 3));
        break;
      case 7:
        config.setThreshold(chance(0.5) ? 0.75 : uniform(0.2, 0.9));
        break;
      default:
        // Switched off now and then; switched on again here or by a later pause.
        config.setEnabled(!config.enabled() || !chance(0.3));
        break;
    }
    trace(
        formatted("settings enabled=%d draw=%d move=%d palm=%.1f spread=%.1f right=%d up=%d "
                  "fix=%.1f threshold=%.2f",
                  config.enabled(), config.drawEnabled(), config.moveEnabled(), config.palmMajor(),
                  config.spreadMM(), config.winSlideRight(), config.winMoveUp(), config.winFixMax(),
                  config.threshold()));
  }

  // --- the desktop ---

  void key(int code) {
    trace(formatted("key %d", code));
    desk_.sim.eventTap.inject({.type = TapEventType::keyDown, .keyCode = code});
    desk_.sim.time.runUntilIdle();  // what the tap posted to the main queue
    check("after a key");
  }

  void click() {
    trace("click");
    desk_.sim.screens.setPressedMouseButtons(1);
    desk_.sim.eventTap.inject({.type = TapEventType::leftMouseDown});
    desk_.sim.time.runUntilIdle();
    check("after a click");
    advance(uniform(0.02, 0.3));  // the window-mode poll may see the button down
    desk_.sim.screens.setPressedMouseButtons(0);
  }

  void movePointer(double dx, double dy) {
    const Point p = desk_.sim.screens.pointerLocation();
    desk_.sim.screens.setPointer(
        {std::clamp(p.x + dx, 0.0, 1439.0), std::clamp(p.y + dy, 0.0, 899.0)});
  }

  void advance(double seconds) {
    desk_.sim.time.advance(seconds);
    trace(formatted("%.3f s later", seconds));
    check("after time passed");
  }

  // --- the hand ---

  Contact newContact(Point pos) {
    Contact c;
    c.id = nextId_++;
    c.pos = pos;
    c.major = uniform(4, 8);
    return c;
  }

  void land(const Contact& contact) {
    contacts_.push_back(contact);
    if (chance(0.6)) frame();  // fingers rarely land in the very same frame
  }

  void moveFor(int frames) {
    for (int k = 0; k < frames && !failure_; ++k) frame();
  }

  void liftOne() {
    std::vector<std::size_t> down;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
      if (!contacts_[i].lifting) down.push_back(i);
    }
    if (down.empty()) return;
    const std::size_t i = down[static_cast<std::size_t>(pick(static_cast<int>(down.size())))];
    if (chance(0.9)) {
      contacts_[i].lifting = true;
    } else {
      contacts_.erase(contacts_.begin() + static_cast<std::ptrdiff_t>(i));  // no lifting frame
    }
  }

  // Every finger lifts, together or one after another; the pad then reports one empty frame.
  void liftAll() {
    while (!contacts_.empty() && !failure_) {
      if (chance(0.6)) {
        for (Contact& c : contacts_) c.lifting = true;
      } else {
        liftOne();
      }
      frame();
    }
    if (!failure_ && chance(0.9)) frame();
  }

  // Sends one frame 10 ms (give or take) after the previous one, and moves the hand on.
  void frame() {
    noise();
    if (framesSent_ == interruptAt_) interrupt();
    desk_.sim.time.advance(chance(0.95) ? kFrameInterval : uniform(0.004, 0.08));
    check("before a frame");
    if (failure_) return;

    TouchFrame contacts;
    for (const Contact& c : contacts_) {
      const std::int32_t state = c.otherState != 0      ? c.otherState
                                 : c.lifting || c.ghost ? 5
                                 : c.fresh              ? 3
                                                        : 4;
      contacts.push_back({c.id, state, c.pos.x / pad_.width, c.pos.y / pad_.height, c.major});
    }
    traceFrame(contacts);
    engine_.handle(contacts, pad_);
    lastFrameEmpty_ = contacts.empty();
    lastTouching_ = static_cast<int>(std::count_if(contacts.begin(), contacts.end(), isTouching));
    ++framesSent_;
    if (framesSent_ % 2000 == 0) desk_.sim.record.clear();
    check("after the frame");

    std::erase_if(contacts_, [](const Contact& c) { return c.lifting; });
    for (Contact& c : contacts_) {
      c.fresh = false;
      if (c.scriptAt + 1 < c.script.size()) {
        const Point from = c.script[c.scriptAt];
        const Point to = c.script[++c.scriptAt];
        c.pos.x += to.x - from.x;
        c.pos.y += to.y - from.y;
      } else {
        const double cs = std::cos(c.turn);
        const double sn = std::sin(c.turn);
        c.velocity = {c.velocity.x * cs - c.velocity.y * sn, c.velocity.x * sn + c.velocity.y * cs};
        c.pos.x += c.velocity.x;
        c.pos.y += c.velocity.y;
      }
      c.pos.x = std::clamp(c.pos.x + c.jitter * normal(), 0.0, pad_.width);
      c.pos.y = std::clamp(c.pos.y + c.jitter * normal(), 0.0, pad_.height);
    }
  }

  // --- the invariants ---

  void check(const char* when) {
    if (failure_) return;
    auto fail = [&](const std::string& what) { failure_ = what + " (" + when + ")"; };
    const double now = desk_.sim.time.now();
    const Mode mode = mode_;
    const bool window = windowMode_;

    if (!bugs_.empty()) return fail("the engine reported a bug: " + bugs_.front());

    if (engine_.trainingLetter != hooks_.trainingLetter ||
        !engine_.onTrained != !hooks_.onTrained || !engine_.onCalibrate != !hooks_.onCalibrate ||
        !engine_.onWindowSample != !hooks_.onWindowSample) {
      return fail("a hook changed");
    }

    if (desk_.blocker.windowMode() != window) return fail("the blocker's window mode disagrees");
    if (lastTouching_ == 0 && !window && desk_.blocker.blocking()) {
      return fail("blocking with no finger down");
    }
    // After the pad's empty frame nothing is left to wait for. (A frame whose contacts all lift
    // may still leave the touch ignored, for the empty frame that follows it.)
    if (lastFrameEmpty_ && !window && mode != Mode::idle) {
      return fail(std::string("no finger down but ") + toString(mode));
    }
    if (mode == Mode::idle && !window && desk_.blocker.blocking())
      return fail("blocking while idle");

    const int hidden = desk_.sim.pointer.hideLevel();
    const bool badge = desk_.cursor.isShown();
    if (hidden != (badge ? 1 : 0)) {
      return fail(
          formatted("pointer hide level %d with the badge %s", hidden, badge ? "shown" : "hidden"));
    }
    // Shown early, the badge may come and go while the touch is undecided.
    if (badge ? !window && mode != Mode::undecided : window) {
      return fail(std::string("the badge is ") + (badge ? "shown" : "hidden") + " in mode " +
                  toString(mode) + (window ? " in window mode" : ""));
    }

    // The overlay may stay up while the touch can still draw; otherwise only a "?" may keep it,
    // and only for its 0.35 s.
    const bool shown = desk_.overlay.isVisible();
    if (mode == Mode::drawing && !shown) return fail("drawing without the overlay");
    const SimStrokePanelState* panel = desk_.sim.panels.strokePanel();
    const bool unknown = shown && panel->labelText == Overlay::kUnknownLabel;
    if (shown && (unknown || (mode != Mode::drawing && mode != Mode::undecided))) {
      if (!unknown) {
        return fail("the overlay stays up in mode " + std::string(toString(mode)) +
                    " with the label \"" + panel->labelText + "\"");
      }
      if (!unknownSince_) unknownSince_ = now;
      if (now - *unknownSince_ > Overlay::kUnknownHold + kTimeSlack) {
        return fail(formatted("the \"?\" stays up %.3f s", now - *unknownSince_));
      }
    } else {
      unknownSince_.reset();
    }
  }

  // The story kept for a failure: the latest steps, frames written out only when told.
  struct Step {
    std::string note;
    double time = 0;
    Size pad;
    TouchFrame frame;
  };

  void trace(std::string note) { keep({std::move(note), 0, {}, {}}); }
  // The engine's story: its mode and window mode follow from the transitions it tells.
  void traced(const Transition& transition) {
    trace(vt::describe(transition));
    const bool window = transition.machine == "window";
    const bool continues =
        window ? (transition.from == "off") == !windowMode_ : transition.from == toString(mode_);
    if (!continues || transition.from == transition.to) {
      bugs_.push_back("a transition out of place: " + vt::describe(transition));
    }
    if (window) {
      windowMode_ = transition.to != "off";
      return;
    }
    for (Mode m : {Mode::idle, Mode::undecided, Mode::drawing, Mode::ignore, Mode::windowSample}) {
      if (transition.to == toString(m)) mode_ = m;
    }
  }
  void traceFrame(const TouchFrame& frame) {
    keep({{}, desk_.sim.time.now() - start_, pad_, frame});
  }
  void keep(Step step) {
    trace_.push_back(std::move(step));
    if (trace_.size() > 60) trace_.pop_front();
  }
  static std::string describe(const Step& step) {
    if (!step.note.empty()) return step.note;
    std::string line = formatted("frame %.3f", step.time);
    for (const TouchPoint& t : step.frame) {
      line += formatted(" [%d s%d %.1f,%.1f m%.1f]", t.id, t.state, t.x * step.pad.width,
                        t.y * step.pad.height, t.major);
    }
    return line;
  }

  std::uint32_t seed_;
  std::mt19937 rng_;
  EngineDesk desk_;
  GestureEngine engine_{desk_.engineServices()};
  const double start_ = desk_.sim.time.now();

  AXElement window_;
  Size pad_ = kDefaultPadSize;
  std::vector<Contact> contacts_;
  std::int32_t nextId_ = 1;
  Mode mode_ = Mode::idle;
  bool windowMode_ = false;
  int lastTouching_ = 0;
  bool lastFrameEmpty_ = true;
  int framesSent_ = 0;
  int interruptAt_ = -1;
  Hooks hooks_;
  std::optional<double> unknownSince_;

  std::vector<std::string> bugs_;
  std::optional<std::string> failure_;
  std::deque<Step> trace_;
  int hookCalls_ = 0;
  int windowModes_ = 0;
  int drawings_ = 0;
};

class EngineInvariantsTest : public ::testing::TestWithParam<std::uint32_t> {};

// Six seeds of 50 000 frames: about 80 minutes of touching at 100 Hz.
TEST_P(EngineInvariantsTest, HoldOverRandomHands) {
  RandomHands hands(GetParam());
  const auto failure = hands.run(50000);
  ASSERT_FALSE(failure) << *failure;
  // The hands reached the paths worth checking.
  EXPECT_GT(hands.drawings(), 100);
  EXPECT_GT(hands.windowModes(), 20);
  EXPECT_GT(hands.hookCalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EngineInvariantsTest, ::testing::Range(1u, 7u),
                         [](const auto& seed) { return "seed" + std::to_string(seed.param); });

}  // namespace
}  // namespace vt
