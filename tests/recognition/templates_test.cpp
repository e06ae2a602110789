#include "recognition/templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "platform/sim/sim_platform.h"
#include "recognition/recognizer.h"
#include "recognition/stroke_drawing.h"
#include "recognition/template_store.h"

namespace vt {
namespace {

TEST(Templates, ThirtyTwoNamesAndThirtyFourTemplates) {
  const auto& builtIn = Templates::builtIn();
  std::set<std::string> names;
  for (char c = 'A'; c <= 'Z'; ++c) names.insert(std::string(1, c));
  names.insert({"Up", "Down", "Left", "Right", "/Up", "/Down"});
  std::set<std::string> keys;
  std::size_t templates = 0;
  for (const auto& [name, strokes] : builtIn) {
    keys.insert(name);
    templates += strokes.size();
    EXPECT_EQ(strokes.size(), name == "K" || name == "O" ? 2u : 1u) << name;
  }
  EXPECT_EQ(keys, names);
  EXPECT_EQ(templates, 34u);
  EXPECT_EQ(builtIn.at("C").front().size(), 25u);
  EXPECT_EQ(builtIn.at("G").front().size(), 27u);
  EXPECT_EQ(builtIn.at("Q").front().size(), 27u);
  EXPECT_EQ(builtIn.at("K").front().size(), 5u);
  EXPECT_EQ(builtIn.at("B").front().size(), 10u);
}

TEST(Templates, ArcsRunTheWayTheirLettersAreWritten) {
  const auto& builtIn = Templates::builtIn();
  auto near = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-12; };
  const Stroke& c = builtIn.at("C").front();
  double r = 0.5 * std::sqrt(0.5);
  EXPECT_TRUE(near(c.front(), {0.5 + r, 0.5 + r}));  // upper right
  EXPECT_TRUE(near(c[12], {0, 0.5}));                // left, halfway
  EXPECT_TRUE(near(c.back(), {0.5 + r, 0.5 - r}));   // lower right

  const Stroke& anticlockwise = builtIn.at("O")[0];
  const Stroke& clockwise = builtIn.at("O")[1];
  for (const Stroke* circle : {&anticlockwise, &clockwise}) {
    EXPECT_TRUE(near(circle->front(), {0.5, 1}));
    EXPECT_TRUE(near(circle->back(), {0.5, 1}));
  }
  EXPECT_LT(anticlockwise[1].x, 0.5);  // leaves the top to the left
  EXPECT_GT(clockwise[1].x, 0.5);      // and to the right
  EXPECT_EQ(Stroke(builtIn.at("Q").front().begin(), builtIn.at("Q").front().begin() + 25),
            anticlockwise);
  EXPECT_EQ(builtIn.at("Q").front().back(), (Point{1, 0}));
  EXPECT_EQ(builtIn.at("G").front().back(), (Point{0.55, 0.5}));
}

TEST(Templates, OppositeDirectionsAreTheSameSegmentReversed) {
  const auto& builtIn = Templates::builtIn();
  for (auto [one, other] : {std::pair{"Up", "Down"}, {"Left", "Right"}, {"/Up", "/Down"}}) {
    const Stroke& a = builtIn.at(one).front();
    EXPECT_EQ(Stroke(a.rbegin(), a.rend()), builtIn.at(other).front()) << one;
  }
  EXPECT_EQ(Recognizer::normalize(builtIn.at("I").front()),
            Recognizer::normalize(builtIn.at("Down").front()));
}

// Every built-in shape, drawn by an unsteady hand (uneven speed, a few degrees of turn, a
// little wobble) at trackpad size, must come back as its own name with a score the default
// threshold accepts, with every name active. "I" and "Down" are one shape; their tie goes to
// "Down".
TEST(Templates, EveryShapeDrawnUnsteadilyIsRecognisedAsItself) {
  SimPlatform sim;
  TemplateStore store(sim.files());
  std::set<std::string> all;
  for (const auto& [name, strokes] : Templates::builtIn()) all.insert(name);
  Recognizer::CandidateMap candidates = store.candidates(all);

  std::mt19937 random(11);
  for (const auto& [name, strokes] : Templates::builtIn()) {
    for (const Stroke& shape : strokes) {
      for (int attempt = 0; attempt < 8; ++attempt) {
        Stroke drawn = testing::drawnLike(shape, random);
        auto result = Recognizer::recognize(drawn, candidates);
        ASSERT_TRUE(result) << name;
        std::string expected = name == "I" ? "Down" : name;
        EXPECT_EQ(result->name, expected) << "attempt " << attempt;
        EXPECT_GE(result->score, 0.75) << name << " attempt " << attempt;
      }
    }
  }
}

}  // namespace
}  // namespace vt
