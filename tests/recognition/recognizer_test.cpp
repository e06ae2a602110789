/*
 * Tests stroke resampling, normalisation, small geometry helpers and template recognition. Two
 * plain reference versions are written here, a resampling walk and a full template search, and the
 * real functions must match them exactly. `scaled` and `turnedBy` make moved, resized or turned
 * copies of built-in shapes, and the recogniser should see through the move and resize but only
 * through small turns. The last test feeds random, noisy and degenerate strokes to both searches
 * over all templates and over a few names, demanding bit-identical results.
 */
#include "recognition/recognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "recognition/stroke_drawing.h"
#include "recognition/templates.h"

namespace vt {
namespace {

using namespace Recognizer;
using testing::uniform;

// The resampling walk as plainly as it can be written: a working copy of the stroke receives
// every new point after the start of the segment it cuts, and surplus points are dropped at the
// end.
Stroke resampleWithWorkingCopy(const Stroke& stroke, std::size_t n) {
  // An empty stroke gives n points at the origin, as the direct resample checks at the end of the
  // first test expect.
  if (stroke.empty()) return Stroke(n, Point{0, 0});
  if (stroke.size() == 1) return Stroke(n, stroke.front());
  // Example: {{0,0},{3,4},{6,0}} with n 2 has length 10, so the interval is 10; the first segment
  // only accumulates 5, and the second reaches 10 at t 1, emitting (6,0).
  double interval = pathLength(stroke) / (static_cast<double>(n) - 1);
  // Catches a zero interval (all points at one place), a negative one (n 0 gives a divisor of -1)
  // and NaN (length 0 over n 1); each returns n copies of the first point.
  if (!(interval > 0)) return Stroke(n, stroke.front());
  Stroke work = stroke;
  Stroke out{stroke.front()};
  double accumulated = 0;
  for (std::size_t i = 1; i < work.size(); ++i) {
    double d = dist(work[i - 1], work[i]);
    // Zero-length segments are skipped so repeated points never divide by zero.
    if (d > 0 && accumulated + d >= interval) {
      double t = (interval - accumulated) / d;
      Point q{work[i - 1].x + t * (work[i].x - work[i - 1].x),
              work[i - 1].y + t * (work[i].y - work[i - 1].y)};
      out.push_back(q);
      // Inserting q at i makes the next iteration measure from q to the same original point, so
      // one long segment can give several new points.
      work.insert(work.begin() + static_cast<std::ptrdiff_t>(i), q);
      accumulated = 0;
    } else {
      accumulated += d;
    }
  }
  while (out.size() < n) out.push_back(work.back());
  out.resize(n);
  return out;
}

// Every template searched in map order, the first strictly nearer one kept.
std::optional<Result> recognizeByFullSearch(const Stroke& stroke, const CandidateMap& candidates) {
  // Fewer than four points gives no result, as the four-point test requires.
  if (stroke.size() < 4) return std::nullopt;
  Stroke normalized = normalize(stroke);
  double best = std::numeric_limits<double>::max();
  std::optional<std::string> bestName;
  for (const auto& [name, templates] : candidates) {
    for (const Stroke& templ : templates.get()) {
      // Templates of another length are skipped; if every one is, bestName stays empty and there
      // is no result.
      if (templ.size() != normalized.size()) continue;
      double d = distanceAtBestAngle(normalized, templ);
      // Strict less-than keeps the first of equal distances in the map's order, which the tie test
      // shows puts "A" before "B".
      if (d < best) {
        best = d;
        bestName = name;
      }
    }
  }
  if (!bestName) return std::nullopt;
  // A distance of 0 gives score 1; the max clamps large distances to 0.
  return Result{*bestName, std::max(0.0, 1 - best / 0.7071067811865476)};
}

// Each point is multiplied by factor, then shifted by offset.
Stroke scaled(const Stroke& stroke, double factor, Point offset) {
  Stroke out;
  for (Point p : stroke) out.push_back({p.x * factor + offset.x, p.y * factor + offset.y});
  return out;
}

// Turns about the origin, not the centroid; the shift and scale applied afterwards by the caller
// are removed again by normalisation.
Stroke turnedBy(const Stroke& stroke, double degrees) {
  double a = degrees * std::numbers::pi / 180;
  Stroke out;
  for (Point p : stroke) {
    out.push_back({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
  }
  return out;
}

std::vector<Stroke> normalizedBuiltIn(const std::string& name) {
  std::vector<Stroke> out;
  // at() throws if the name is not a built-in one.
  for (const Stroke& s : Templates::builtIn().at(name)) out.push_back(normalize(s));
  return out;
}

TEST(Recognizer, ResampleGivesExactlyNPointsLikeTheWorkingCopyWalk) {
  // Fixed seed, so the wandering stroke is the same on every run.
  std::mt19937 random(7);
  Stroke wander;
  for (int i = 0; i < 150; ++i) wander.push_back({uniform(random, 0, 50), uniform(random, 0, 50)});
  struct Case {
    const char* what;
    Stroke stroke;
    std::size_t n;
  };
  const std::vector<Case> cases = {
      {"two points", {{0, 0}, {10, 0}}, 64},
      {"repeated points", {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {3, 2}, {3, 2}}, 64},
      {"length not a multiple of the interval", {{0, 0}, {1, 0}, {1, 0.3}}, 7},
      {"more points asked than drawn", {{0, 0}, {0.1, 0.05}, {5, 7}, {5.01, 7}}, 200},
      {"fewer points asked than drawn", wander, 64},
      {"thirds that do not add up", {{0, 0}, {0.1, 0}, {0.2, 0}, {0.3, 0}}, 4},
      {"two asked", {{0, 0}, {3, 4}, {6, 0}}, 2},
      {"one asked", {{0, 0}, {3, 4}}, 1},
      {"none asked", {{0, 0}, {3, 4}}, 0},
      {"one point", {{2, 3}}, 64},
      {"no points", {}, 5},
      {"all points at one place", {{4, 4}, {4, 4}, {4, 4}}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stroke out = resample(c.stroke, c.n);
    ASSERT_EQ(out.size(), c.n);
    // Compared exactly, without tolerance, against the working-copy walk.
    EXPECT_EQ(out, resampleWithWorkingCopy(c.stroke, c.n));
    // The first point is copied, so it must match exactly; the last may come from interpolation,
    // so it gets a tolerance.
    if (c.n >= 2 && c.stroke.size() >= 2) {
      EXPECT_EQ(out.front(), c.stroke.front());
      EXPECT_NEAR(out.back().x, c.stroke.back().x, 1e-9);
      EXPECT_NEAR(out.back().y, c.stroke.back().y, 1e-9);
    }
  }
  EXPECT_EQ(resample({}, 3), (Stroke{{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(resample({{2, 3}}, 2), (Stroke{{2, 3}, {2, 3}}));
}

TEST(Recognizer, ResampleEndsEvenWhenAStepCannotMoveAPoint) {
  // At 1e16 a step of a sixty-third of 4 does not change a coordinate.
  Stroke stroke{{1e16, 0}, {1e16 + 4, 0}};
  // Only the count and the first point are checked, since interior points cannot be placed apart
  // at this magnitude.
  Stroke out = resample(stroke, 64);
  ASSERT_EQ(out.size(), 64u);
  EXPECT_EQ(out.front(), stroke.front());
}

TEST(Recognizer, NormalizeKeepsShapeAndTakesOutPlaceAndSize) {
  // Identical points resample to 64 copies and centre at the origin, with no scaling of a
  // zero-size box.
  EXPECT_EQ(normalize({{5, 5}, {5, 5}, {5, 5}, {5, 5}}), Stroke(64, Point{0, 0}));

  Stroke line = normalize({{3, 5}, {10, 5}, {20, 5}});
  ASSERT_EQ(line.size(), 64u);
  double minX = line.front().x;
  double maxX = line.front().x;
  for (Point p : line) {
    EXPECT_EQ(p.y, 0);  // a line stays a line: it is not stretched upwards
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  // The 17-wide line becomes width 1, so the scale follows the longer side only.
  EXPECT_NEAR(maxX - minX, 1.0, 1e-12);
  EXPECT_NEAR(centroid(line).x, 0, 1e-12);

  // A tall stroke keeps its aspect: height 1, width a half.
  Stroke tall = normalize({{0, 0}, {0, 4}, {2, 4}});
  double minY = 0, maxY = 0, left = 0, right = 0;
  for (Point p : tall) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
  }
  EXPECT_NEAR(maxY - minY, 1.0, 1e-12);
  EXPECT_NEAR(right - left, 0.5, 1e-12);
}

TEST(Recognizer, SmallOperations) {
  EXPECT_EQ(dist({0, 0}, {3, 4}), 5);
  EXPECT_EQ(pathLength({{0, 0}}), 0);
  EXPECT_EQ(pathLength({{0, 0}, {3, 4}, {3, 0}}), 9);
  EXPECT_EQ(centroid({}), (Point{0, 0}));
  EXPECT_EQ(centroid({{0, 0}, {4, 2}}), (Point{2, 1}));
  EXPECT_EQ(scaleUniform({{2, 2}, {2, 2}}), (Stroke{{2, 2}, {2, 2}}));
  // Box 2 by 1, so dividing by the longer side 2 and moving to the box's corner gives (0,0) and
  // (1,0.5).
  EXPECT_EQ(scaleUniform({{1, 1}, {3, 2}}), (Stroke{{0, 0}, {1, 0.5}}));

  // Positive angles turn anticlockwise with y up, about the stroke's own centroid.
  Stroke turned = rotate({{2, 1}, {4, 1}}, std::numbers::pi / 2);
  EXPECT_NEAR(turned[0].x, 3, 1e-12);
  EXPECT_NEAR(turned[0].y, 0, 1e-12);
  EXPECT_NEAR(turned[1].x, 3, 1e-12);
  EXPECT_NEAR(turned[1].y, 2, 1e-12);
  EXPECT_TRUE(rotate({}, 1).empty());

  // Only the first two points are paired: distances 1 and 3 average to 2, while the third point of
  // the longer stroke is ignored.
  EXPECT_EQ(pathDistance({{0, 0}, {1, 0}, {9, 9}}, {{0, 1}, {1, 3}}), 2);
  EXPECT_TRUE(std::isnan(pathDistance({}, {{0, 0}})));
}

TEST(Recognizer, NeedsFourPointsAndATemplateOfSixtyFourPoints) {
  const std::vector<Stroke> up = normalizedBuiltIn("Up");
  EXPECT_FALSE(recognize({{0, 0}, {0, 1}, {0, 2}}, {{"Up", up}}));
  EXPECT_TRUE(recognize({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {{"Up", up}}));

  Stroke stroke{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
  // One template of 63 points and one of 2; both are skipped for not having 64 points.
  std::vector<Stroke> odd{resample(up.front(), 63), {{0, 0}, {0, 1}}};
  std::vector<Stroke> none;
  EXPECT_FALSE(recognize(stroke, {}));
  EXPECT_FALSE(recognize(stroke, {{"Up", none}}));
  EXPECT_FALSE(recognize(stroke, {{"Up", odd}}));
}

TEST(Recognizer, ScoresFromOneForTheSameShapeDownToZero) {
  Stroke shape = Templates::builtIn().at("S").front();
  std::vector<Stroke> templ{normalize(shape)};
  Stroke same = scaled(shape, 30, {12, -7});
  // Scaling by 30 and shifting are removed by normalisation, so the shapes coincide.
  EXPECT_LT(pathDistance(normalize(same), templ.front()), 1e-12);
  // The search never tries the drawn angle itself; its nearest try is a fraction of a degree off.
  auto result = recognize(same, {{"S", templ}});
  ASSERT_TRUE(result);
  EXPECT_GT(result->score, 0.99);
  EXPECT_LE(result->score, 1.0);

  // Every point of this template is 0.99 from the origin, where any candidate is centred.
  std::vector<Stroke> far{Stroke(64, Point{0.7, 0.7})};
  result = recognize(same, {{"far", far}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->score, 0.0);
}

TEST(Recognizer, SearchesTurnsUpToTwentyDegreesOnly) {
  Stroke shape = Templates::builtIn().at("S").front();
  std::vector<Stroke> templ{normalize(shape)};
  auto scoreAt = [&](double degrees) {
    // Assumes a result exists for every angle, since it dereferences without checking.
    return recognize(scaled(turnedBy(shape, degrees), 25, {40, 30}), {{"S", templ}})->score;
  };
  // Turns of 15 degrees in either direction fall inside the searched range; 45 falls outside it.
  EXPECT_GT(scoreAt(15), 0.98);
  EXPECT_GT(scoreAt(-15), 0.98);
  EXPECT_LT(scoreAt(45), 0.8);
  EXPECT_LT(scoreAt(-45), 0.8);
}

TEST(Recognizer, DirectionOfDrawingMatters) {
  const std::vector<Stroke> up = normalizedBuiltIn("Up");
  const std::vector<Stroke> down = normalizedBuiltIn("Down");
  CandidateMap candidates{{"Up", up}, {"Down", down}};
  Stroke upward{{10, 0}, {10, 10}, {10, 20}, {10, 30}};
  // The same points in reverse order, so only the direction differs.
  Stroke downward(upward.rbegin(), upward.rend());
  EXPECT_EQ(recognize(upward, candidates)->name, "Up");
  EXPECT_EQ(recognize(downward, candidates)->name, "Down");
  EXPECT_GT(recognize(upward, {{"Up", up}})->score, 0.99);
  // Half a unit apart on average, point by point.
  EXPECT_LT(recognize(upward, {{"Down", down}})->score, 0.3);
}

TEST(Recognizer, NearestSingleTemplateWinsAndTiesGoToTheFirstName) {
  const std::vector<Stroke> down = normalizedBuiltIn("Down");
  Stroke downward{{0, 9}, {0, 6}, {0, 3}, {0, 0}};
  // Both names hold identical templates, so the distances tie and the earlier name in map order
  // wins.
  EXPECT_EQ(recognize(downward, {{"I", down}, {"Down", down}})->name, "Down");
  EXPECT_EQ(recognize(downward, {{"B", down}, {"A", down}})->name, "A");

  // One near template among far ones is enough; a name's distances are not averaged.
  std::vector<Stroke> mixed{normalize({{0, 0}, {1, 1}}), down.front(), normalize({{0, 0}, {1, 0}})};
  std::vector<Stroke> middling{normalize({{0, 9}, {0.3, 4}, {0, 0}})};
  // "mixed" holds the exact Down template, so its nearest distance beats "middling" despite its
  // two far templates.
  EXPECT_EQ(recognize(downward, {{"mixed", mixed}, {"middling", middling}})->name, "mixed");
}

// The recogniser skips searches it can prove would lose; whatever it skips, it must return
// exactly, to the last bit, what searching every template gives.
TEST(Recognizer, SkippingSearchesNeverChangesTheResult) {
  std::mt19937 random(2024);
  std::map<std::string, std::vector<Stroke>> pool;
  for (const auto& [name, strokes] : Templates::builtIn()) {
    for (const Stroke& s : strokes) pool[name].push_back(normalize(s));
  }
  // Trained-like templates, duplicates that tie, and raw templates that were never normalised.
  for (int i = 0; i < 6; ++i) {
    // Takes every fifth built-in name, six in all, which needs at least 26 built-in names.
    const auto& [name, strokes] = *std::next(Templates::builtIn().begin(), i * 5);
    pool["trained " + name].push_back(normalize(testing::drawnLike(strokes.front(), random)));
    // A copy of the name's first normalised template, so exact ties between different names occur.
    pool["same " + name].push_back(pool[name].front());
    // Resampled to 64 points but scaled by 40 and shifted without normalising, so template sizes
    // far from unit size are covered too.
    pool["raw " + name].push_back(scaled(resample(strokes.front(), 64), 40, {3, -8}));
  }
  CandidateMap all;
  // Built only after the pool is complete, since the searches read the pool's vectors through
  // get().
  for (const auto& [name, strokes] : pool) all.emplace(name, strokes);

  std::vector<Stroke> strokes;
  for (const auto& [name, shapes] : Templates::builtIn()) {
    for (const Stroke& shape : shapes) {
      // Two drawnLike variants of every built-in shape, one with 35 and one with 5 as the third
      // argument.
      strokes.push_back(testing::drawnLike(shape, random, 35));
      strokes.push_back(testing::drawnLike(shape, random, 5));
    }
  }
  for (int i = 0; i < 40; ++i) {
    Stroke wander;
    // Random strokes of 4 to 120 points, all long enough to be recognised.
    int count = static_cast<int>(uniform(random, 4, 120));
    for (int k = 0; k < count; ++k) {
      wander.push_back({uniform(random, -30, 30), uniform(random, -30, 30)});
    }
    strokes.push_back(wander);
  }
  // Degenerate strokes follow: one repeated point, a tiny one, a huge one, and one holding a NaN
  // coordinate.
  strokes.push_back({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  strokes.push_back({{0, 0}, {1e-12, 0}, {2e-12, 1e-12}, {3e-12, 0}});
  strokes.push_back({{0, 0}, {1e12, 0}, {2e12, 1e12}, {3e12, 0}});
  strokes.push_back({{0, 0}, {1, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {3, 0}});

  CandidateMap some;  // a handful of names, as a few bindings would give
  for (const char* name : {"A", "C", "O", "Up", "raw L", "same K"}) {
    // Names absent from the pool are skipped rather than thrown on by at().
    if (pool.count(name)) some.emplace(name, pool.at(name));
  }

  int index = 0;
  for (const Stroke& stroke : strokes) {
    SCOPED_TRACE(index++);
    for (const CandidateMap* candidates : {&all, &some}) {
      auto expected = recognizeByFullSearch(stroke, *candidates);
      auto actual = recognize(stroke, *candidates);
      ASSERT_EQ(actual.has_value(), expected.has_value());
      if (expected) {
        EXPECT_EQ(actual->name, expected->name);
        // Doubles compared with no tolerance, so any skipping must leave the arithmetic of the
        // winning search unchanged.
        EXPECT_EQ(actual->score, expected->score);  // exactly
      }
    }
  }
}

}  // namespace
}  // namespace vt
