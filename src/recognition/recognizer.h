#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "recognition/stroke.h"

namespace vt {

// Matches a finished stroke against letter templates. Position and size are taken out, the
// drawn orientation is kept (only a ±20° search around it), so an upward stroke never matches
// a downward template and a line is never stretched into a square. Pure functions throughout.
namespace Recognizer {

// Points in a normalised stroke.
inline constexpr std::size_t sampleCount = 64;

struct Result {
  std::string name;
  double score = 0;  // 0 to 1, higher is better
  friend bool operator==(const Result&, const Result&) = default;
};

// Name → that name's normalised templates. The lists are referred to, not copied, so building a
// map for each recognition copies no points (and a temporary list cannot be put in). Names are
// visited in key order, so of two names at exactly the same distance the one that sorts first
// wins.
using CandidateMap = std::map<std::string, std::reference_wrapper<const std::vector<Stroke>>>;

double dist(Point a, Point b);
// 0 for fewer than two points.
double pathLength(const Stroke& stroke);
// (0, 0) for an empty stroke.
Point centroid(const Stroke& stroke);
// Exactly n points evenly spaced along the path, the first and (where the end had to be
// filled in) the last being the stroke's own.
Stroke resample(const Stroke& stroke, std::size_t n);
// Moved to its bounding box's lower-left corner and divided by the box's larger side.
Stroke scaleUniform(const Stroke& stroke);
// Turned about its own centroid; positive angles (radians) turn anticlockwise with y up.
Stroke rotate(const Stroke& stroke, double angle);
// Resampled to `sampleCount` points, scaled uniformly, centroid moved to the origin.
Stroke normalize(const Stroke& stroke);
// Mean distance of points with equal index over the shorter length; NaN when one is empty.
double pathDistance(const Stroke& a, const Stroke& b);
// The smallest path distance over turns of `candidate` within ±20° (the template stays put).
double distanceAtBestAngle(const Stroke& candidate, const Stroke& templ);
// The nearest single template's name with its score, or nothing for fewer than 4 points or
// when no template has `sampleCount` points.
std::optional<Result> recognize(const Stroke& stroke, const CandidateMap& candidates);

}  // namespace Recognizer
}  // namespace vt
