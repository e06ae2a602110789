#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/format.h"
#include "recognition/recognizer.h"
#include "recognition/templates.h"
#include "support/engine_fixture.h"

namespace vt {
namespace {

using Mode = GestureEngine::Mode;
using Lines = std::vector<std::string>;

// Where the two drawing fingers land: 35 mm apart, wide at the default setting.
constexpr Point kFirst{40, 30};
constexpr Point kSecond{75, 30};

// Offsets of a straight stroke to `to` (mm), over `frames` frames after the landing.
std::vector<Point> line(Point to, int frames = 30) {
  std::vector<Point> offsets;
  for (int k = 0; k <= frames; ++k) {
    const double share = static_cast<double>(k) / frames;
    offsets.push_back({to.x * share, to.y * share});
  }
  return offsets;
}

// Offsets of a built-in letter drawn `size` mm tall, one frame per template point.
std::vector<Point> letter(const std::string& name, double size = 30) {
  const Stroke& shape = Templates::builtIn().at(name).front();
  std::vector<Point> offsets;
  for (const Point& p : shape) {
    offsets.push_back({(p.x - shape.front().x) * size, (p.y - shape.front().y) * size});
  }
  return offsets;
}

class DrawingTest : public EngineFixture {
 protected:
  DrawingTest() {
    sim.screens.setScreens({{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}});
    // Log lines join the record, so their order against the overlay and the action shows.
    debugLog.setListener([this](const std::string& message) {
      logLines.push_back(message);
      sim.record.add("log " + message);
    });
  }

  // The two fingers land at `seconds` and move together, 10 ms a frame, by each offset in
  // turn (the first is where they land). They stay down.
  double draw(double seconds, const std::vector<Point>& offsets, Size pad = kDefaultPadSize) {
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const Point o = offsets[i];
      const std::int32_t state = i == 0 ? 3 : 4;
      send(seconds,
           {{1, state, kFirst.x + o.x, kFirst.y + o.y},
            {2, state, kSecond.x + o.x, kSecond.y + o.y}},
           pad);
      seconds += 0.01;
    }
    return seconds;
  }

  // What the engine did besides the touch-down line and the overlay drawing the stroke: how
  // the stroke ended.
  Lines ending() const {
    Lines lines;
    for (const std::string& line : sim.record.lines()) {
      if (line.rfind("log 시작 간격 ", 0) != 0 && line.rfind("overlay path ", 0) != 0 &&
          line != "overlay show" && line != "overlay label") {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // Lets a "?" go away before the next stroke, and forgets what was recorded so far.
  void nextStroke(double seconds) {
    sim.time.advanceTo(at(seconds));
    sim.record.clear();
  }
};

// --- recognised strokes run their bindings -------------------------------------------------

TEST_F(DrawingTest, DrawnShapesRunTheirDefaultBindings) {
  struct Case {
    const char* name;
    std::vector<Point> offsets;
    std::string effect;  // the action's record line
  };
  const Case cases[] = {
      {"Right", line({30, 0}), "key cmd+]"},
      {"Left", line({-30, 0}), "key cmd+["},
      {"Up", line({0, 30}), "key cmd+t"},
      {"Down", line({0, -30}), "key cmd+w"},
      {"T", letter("T"), "key cmd+t"},
      {"Z", letter("Z"),
       "run /usr/bin/open " + sim.root() + "/System/Library/CoreServices/Finder.app"},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nextStroke(t);
    t = draw(t, c.offsets);
    lift(t);
    // The overlay is finished and the line written before the action runs.
    EXPECT_EQ(ending(),
              (Lines{"overlay hide", std::string("log 인식 ") + c.name + " (1.00)", c.effect}));
    EXPECT_EQ(mode(), Mode::idle);
    EXPECT_FALSE(blocker.blocking());
    EXPECT_EQ(blocker.suppressMomentumUntil(), at(t) + EventBlocker::kMomentumWindow);
    t += 1;
  }
}

TEST_F(DrawingTest, EachFrameAddsTheMidpointAndRedrawsTheOverlay) {
  const double t = draw(0, line({6, 3}, 3));
  // The landing point, the frame that made it a drawing, and two drawing frames.
  EXPECT_EQ(effects("overlay"), (Lines{"path 0", "show", "path 2", "path 2", "path 3", "path 4"}));
  ASSERT_EQ(overlay.lastPath().size(), 4u);
  EXPECT_NEAR(overlay.lastPath().back().x, 63.5, 1e-9);
  EXPECT_NEAR(overlay.lastPath().back().y, 33, 1e-9);
  ASSERT_EQ(overlay.lastFingers().size(), 2u);
  EXPECT_NEAR(overlay.lastFingers()[0].x, 46, 1e-9);
  EXPECT_NEAR(overlay.lastFingers()[1].x, 81, 1e-9);
  EXPECT_TRUE(blocker.blocking());
  lift(t);
}

// --- the end of a stroke -------------------------------------------------------------------

TEST_F(DrawingTest, StrokeOfSixMillimetresOrLessIsDiscarded) {
  // On a 128 × 64 pad the millimetres come back exactly from the normalised positions.
  const Size pad{128, 64};
  struct Case {
    double length;
    bool training;
    Lines ending;  // after the touch-down line and the drawing frames
  };
  const Case cases[] = {
      {6, false, {"overlay hide"}},
      {6, true, {"overlay hide"}},
      {6.5, false, {"overlay hide", "log 인식 Up (1.00)", "key cmd+t"}},
      {6.5, true, {"overlay hide"}},
  };
  int trained = 0;
  engine.onTrained = [&](const std::string&) { ++trained; };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.training ? " training" : ""));
    engine.trainingLetter = c.training ? std::optional<std::string>("A") : std::nullopt;
    nextStroke(t);
    trained = 0;
    t = draw(t, {{0, 0}, {0, 2}, {0, 4}, {0, c.length}}, pad);
    ASSERT_EQ(Recognizer::pathLength(overlay.lastPath()), c.length);
    lift(t);
    EXPECT_EQ(ending(), c.ending);
    EXPECT_EQ(trained, c.training && c.length > 6 ? 1 : 0);
    EXPECT_FALSE(blocker.blocking());
    t += 1;
  }
  EXPECT_EQ(templates.count("A"), 1u);
}

TEST_F(DrawingTest, ScoreAtTheThresholdIsAccepted) {
  // A stroke to the right that bends a little: recognised as "Right", but not perfectly.
  std::vector<Point> bent;
  for (int k = 0; k <= 30; ++k) bent.push_back({k * 1.0, 0.01 * k * k});
  double t = draw(0, bent);
  const auto result =
      Recognizer::recognize(overlay.lastPath(), templates.candidates(config.activeLetters()));
  lift(t);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->name, "Right");
  ASSERT_LT(result->score, 1.0);

  struct Case {
    double threshold;
    Lines ending;
  };
  const Case cases[] = {
      {result->score,
       {"overlay hide", formatted("log 인식 Right (%.2f)", result->score), "key cmd+]"}},
      {std::nextafter(result->score, 1.0), {"overlay label ?", "log 인식 실패"}},
  };
  for (const Case& c : cases) {
    config.setThreshold(c.threshold);
    t += 1;
    nextStroke(t);
    t = draw(t, bent);
    lift(t);
    EXPECT_EQ(ending(), c.ending);
  }
}

TEST_F(DrawingTest, RecognitionThatFindsNoBoundLetterShowsTheQuestionMark) {
  struct Case {
    const char* name;
    std::optional<Recognizer::Result> recognition;  // unset: the real recogniser
    std::vector<Point> offsets;
  };
  const Case cases[] = {
      // High enough, but nothing is bound to the name.
      {"no binding", Recognizer::Result{"Q", 0.99}, line({30, 0})},
      // Too few points to compare with anything.
      {"no result", std::nullopt, line({8, 0}, 2)},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.recognition = c.recognition;
    nextStroke(t);
    t = draw(t, c.offsets);
    lift(t);
    EXPECT_EQ(ending(), (Lines{"overlay label ?", "log 인식 실패"}));
    t += 1;
  }
}

TEST_F(DrawingTest, TrainingStoresTheStrokeForTheLetterAndRunsNothing) {
  std::vector<std::string> told;
  engine.trainingLetter = "K";
  engine.onTrained = [&](const std::string& letter) {
    told.push_back(letter);
    engine.onTrained = nullptr;  // the training flow may stop from inside the hook
  };
  // A perfect "Right" still trains "K".
  const double t = draw(0, line({30, 0}));
  const Stroke drawn = overlay.lastPath();
  lift(t);
  EXPECT_EQ(told, Lines{"K"});
  ASSERT_EQ(templates.count("K"), 1u);
  EXPECT_EQ(templates.user().at("K").front(), drawn);
  EXPECT_EQ(ending(), Lines{"overlay hide"});  // no action, nothing logged
}

// --- fingers changing mid-stroke -----------------------------------------------------------

TEST_F(DrawingTest, LiftedOrReplacedFingerFinishesTheStrokeSoFar) {
  struct Case {
    const char* name;
    std::vector<Finger> next;
  };
  const Case cases[] = {
      {"one finger lifted", {{1, 4, kFirst.x + 30, kFirst.y}}},
      {"one finger lifting", {{1, 4, kFirst.x + 30, kFirst.y}, {2, 5, kSecond.x + 30, kSecond.y}}},
      {"one finger replaced", {{1, 4, kFirst.x + 30, kFirst.y}, {3, 3, kSecond.x, kSecond.y}}},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nextStroke(t);
    t = draw(t, line({30, 0}));
    send(t, c.next);
    EXPECT_EQ(mode(), Mode::ignore);
    EXPECT_EQ(sim.record.of("key"), Lines{"cmd+]"});
    EXPECT_FALSE(blocker.blocking());
    // What is left on the pad draws nothing and starts nothing.
    send(t + 0.01, {{1, 4, kFirst.x + 20, kFirst.y + 10}, {4, 3, kSecond.x, kSecond.y + 10}});
    send(t + 0.02, {{1, 4, kFirst.x + 10, kFirst.y + 20}, {4, 4, kSecond.x, kSecond.y + 20}});
    EXPECT_EQ(mode(), Mode::ignore);
    EXPECT_EQ(sim.record.of("key"), Lines{"cmd+]"});
    lift(t + 0.03);
    EXPECT_EQ(mode(), Mode::idle);
    t += 1;
  }
}

TEST_F(DrawingTest, PinchOrThirdFingerCancelsWithoutRecognition) {
  struct Case {
    const char* name;
    std::vector<Finger> next;  // after a 10 mm stroke to the right
    Lines ending;
  };
  const Finger first{1, 4, kFirst.x + 10, kFirst.y};
  const Finger second{2, 4, kSecond.x + 10, kSecond.y};
  const Case cases[] = {
      {"closer by more than a quarter",
       {first, {2, 4, kSecond.x + 1, kSecond.y}},
       {"log 글자 취소(간격 26% 변함)", "overlay hide"}},
      {"a thumb",
       {first, {2, 4, kSecond.x + 10, kSecond.y, 10.5}},
       {"log 글자 취소(엄지)", "overlay hide"}},
      // Each finger turns away from the other, keeping the spacing within a quarter.
      {"opposite directions",
       {{1, 4, kFirst.x + 10, kFirst.y + 12}, {2, 4, kSecond.x + 10, kSecond.y - 12}},
       {"log 글자 취소(반대 방향)", "overlay hide"}},
      {"third finger", {first, second, {3, 3, 100, 60}}, {"overlay hide"}},
  };
  double t = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t = draw(t, line({10, 0}, 5));
    sim.record.clear();
    send(t, c.next);
    EXPECT_EQ(sim.record.lines(), c.ending);
    EXPECT_EQ(mode(), Mode::ignore);
    EXPECT_FALSE(blocker.blocking());
    EXPECT_EQ(blocker.suppressMomentumUntil(), at(t) + EventBlocker::kMomentumWindow);
    lift(t + 0.01);
    EXPECT_EQ(sim.record.lines(), c.ending);  // lifting recognises nothing
    EXPECT_EQ(mode(), Mode::idle);
    t += 1;
  }
}

}  // namespace
}  // namespace vt
