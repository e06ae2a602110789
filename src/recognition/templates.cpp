/*
 * Defines the built-in letter and direction templates as point lists in the unit square and
 * returns them as one map, built on first use. `p` turns a list of pairs into a stroke, `arc`
 * samples a circle, and `joined` appends one stroke to another for shapes such as G and Q, which
 * carry a tail after a curve. The map is a function-local static, so it is built once, even with
 * concurrent callers, and then shared by reference.
 */
#include "recognition/templates.h"

#include <cmath>
#include <numbers>

namespace vt::Templates {
namespace {

// Takes `first` by value, so the caller's stroke is left untouched. No point is added between the
// two parts: the tail's first point simply follows the last point of `first`.
Stroke joined(Stroke first, const Stroke& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

std::map<std::string, std::vector<Stroke>> makeBuiltIn() {
  // Angles are in degrees from the positive x axis. The arc starts at 45°, near (0.85, 0.85), and
  // sweeps 270° anticlockwise over the top and down the left side to end at 315°, lower right,
  // which leaves the opening on the right.
  const Stroke cArc = arc(45, 270);
  // G sweeps 15° further than C and ends at 330°, just below the middle of the right side, before
  // its bar runs in to (0.55, 0.5).
  const Stroke gArc = arc(45, 285);
  // Both circles start at the top, because 90° and 450° are the same point. The second sweeps
  // −360°, clockwise, so O matches either drawing direction.
  const Stroke anticlockwiseCircle = arc(90, 360);
  const Stroke clockwiseCircle = arc(450, -360);
  return {
      {"A", {p({{0, 0}, {0.5, 1}, {1, 0}})}},
      {"B",
       {p({{0, 0},
           {0, 1},
           {0.6, 0.95},
           {0.75, 0.8},
           {0.6, 0.55},
           {0.1, 0.5},
           {0.7, 0.45},
           {0.85, 0.25},
           {0.7, 0.05},
           {0, 0}})}},
      {"C", {cArc}},
      {"D",
       {p({{0, 0},
           {0, 1},
           {0.5, 0.95},
           {0.85, 0.75},
           {0.95, 0.5},
           {0.85, 0.25},
           {0.5, 0.05},
           {0, 0}})}},
      {"E",
       {p({{0.9, 0.9},
           {0.6, 1},
           {0.25, 0.9},
           {0.2, 0.7},
           {0.45, 0.52},
           {0.15, 0.4},
           {0.1, 0.2},
           {0.35, 0},
           {0.9, 0.08}})}},
      {"F", {p({{1, 1}, {0, 1}, {0, 0}})}},
      {"G", {joined(gArc, p({{0.93, 0.5}, {0.55, 0.5}}))}},
      {"H", {p({{0, 1}, {0, 0}, {0.05, 0.4}, {0.5, 0.6}, {0.9, 0.45}, {1, 0}})}},
      {"I", {p({{0.5, 1}, {0.5, 0}})}},
      {"J", {p({{0.8, 1}, {0.8, 0.2}, {0.6, 0}, {0.3, 0}, {0.1, 0.2}})}},
      {"K", {p({{0, 1}, {0, 0}, {0.9, 1}, {0.05, 0.85}, {1, 0}}), p({{1, 1}, {0, 0.5}, {1, 0}})}},
      {"L", {p({{0, 1}, {0, 0}, {0.8, 0}})}},
      {"M", {p({{0, 0}, {0, 1}, {0.5, 0.3}, {1, 1}, {1, 0}})}},
      {"N", {p({{0, 0}, {0, 1}, {1, 0}, {1, 1}})}},
      {"O", {anticlockwiseCircle, clockwiseCircle}},
      {"P", {p({{0, 0}, {0, 1}, {0.6, 0.95}, {0.85, 0.75}, {0.6, 0.5}, {0, 0.5}})}},
      {"Q", {joined(anticlockwiseCircle, p({{0.7, 0.3}, {1, 0}}))}},
      {"R", {p({{0, 0}, {0, 1}, {0.6, 0.95}, {0.85, 0.75}, {0.6, 0.5}, {0, 0.5}, {0.9, 0}})}},
      {"S",
       {p({{0.9, 0.9},
           {0.5, 1},
           {0.1, 0.85},
           {0.2, 0.55},
           {0.8, 0.45},
           {0.9, 0.15},
           {0.5, 0},
           {0.1, 0.1}})}},
      {"T", {p({{0, 1}, {1, 1}, {0.5, 1}, {0.5, 0}})}},
      {"U", {p({{0, 1}, {0, 0.3}, {0.2, 0}, {0.8, 0}, {1, 0.3}, {1, 1}})}},
      {"V", {p({{0, 1}, {0.5, 0}, {1, 1}})}},
      {"W", {p({{0, 1}, {0.25, 0}, {0.5, 0.7}, {0.75, 0}, {1, 1}})}},
      {"X", {p({{0, 1}, {1, 0}, {1, 1}, {0, 0}})}},
      {"Y", {p({{0, 1}, {0.5, 0.45}, {1, 1}, {0.4, 0}})}},
      {"Z", {p({{0, 1}, {1, 1}, {0, 0}, {1, 0}})}},
      {"Up", {p({{0.5, 0}, {0.5, 1}})}},
      {"Down", {p({{0.5, 1}, {0.5, 0}})}},
      {"Left", {p({{1, 0.5}, {0, 0.5}})}},
      {"Right", {p({{0, 0.5}, {1, 0.5}})}},
      {"/Up", {p({{0, 0}, {1, 1}})}},
      {"/Down", {p({{1, 1}, {0, 0}})}},
  };
}

}  // namespace

Stroke p(std::initializer_list<std::pair<double, double>> pairs) {
  Stroke stroke;
  stroke.reserve(pairs.size());
  for (auto [x, y] : pairs) stroke.push_back({x, y});
  return stroke;
}

Stroke arc(double start, double sweep) {
  constexpr int kPoints = 25;
  Stroke stroke;
  stroke.reserve(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    // Point k lies at start + k·sweep/24 degrees, so the first and last points fall exactly on
    // `start` and `start + sweep`. For arc(90, 360), both are the top point (0.5, 1).
    double radians = (start + k * sweep / (kPoints - 1)) * std::numbers::pi / 180;
    stroke.push_back({0.5 + 0.5 * std::cos(radians), 0.5 + 0.5 * std::sin(radians)});
  }
  return stroke;
}

const std::map<std::string, std::vector<Stroke>>& builtIn() {
  static const std::map<std::string, std::vector<Stroke>> templates = makeBuiltIn();
  return templates;
}

}  // namespace vt::Templates
