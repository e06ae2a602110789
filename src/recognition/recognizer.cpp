#include "recognition/recognizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vt::Recognizer {
namespace {

// The rotation search: ±20° around the drawn orientation, narrowed by golden sections until
// the bracket is at most 2° wide.
constexpr double kPhi = 0.6180339887498949;
constexpr double kOneMinusPhi = 0.3819660112501051;
constexpr double kAngleRange = 0.3490658503988659;  // 20°
constexpr double kAngleStop = 0.03490658503988659;  // 2°
// Half the unit square's diagonal: the distance that scores 0.
constexpr double kHalfDiagonal = 0.7071067811865476;

struct Turn {
  double cos = 1;
  double sin = 0;
  static Turn of(double angle) { return {std::cos(angle), std::sin(angle)}; }
};

// The plain operations and the fast path of `recognize` both go through these two, so they
// round alike and give the same distances to the last bit.
inline double length(Point a, Point b) {
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

inline double smaller(double a, double b) {
  return a < b ? a : b;
}

inline Point turned(Point p, Point centre, Turn turn) {
  double dx = p.x - centre.x;
  double dy = p.y - centre.y;
  return {dx * turn.cos - dy * turn.sin + centre.x, dx * turn.sin + dy * turn.cos + centre.y};
}

// Which angles the search tries depends only on which side of each comparison it takes, never
// on the strokes, so every angle it can reach is known in advance, with its cosine and sine, as a
// node of this tree. A node is one evaluation; where the loop goes on after it, `next[0]` is the
// evaluation that follows when f1 < f2 and `next[1]` the one that follows otherwise.
struct SearchNode {
  Turn turn;
  bool more = false;
  std::array<int, 2> next{-1, -1};
};

struct SearchTree {
  static constexpr int kFirst = 0;   // x1 of the first bracket
  static constexpr int kSecond = 1;  // x2 of the first bracket; the loop starts after it
  std::vector<SearchNode> nodes;
};

// Adds the evaluation at `angle`, made when the bracket has become [a, b] with inner points x1
// and x2, and those the loop can go on to.
int grow(SearchTree& tree, double angle, double a, double b, double x1, double x2) {
  int index = static_cast<int>(tree.nodes.size());
  tree.nodes.push_back({Turn::of(angle)});
  if (!(std::fabs(b - a) > kAngleStop)) return index;
  double lowX1 = kPhi * a + kOneMinusPhi * x2;  // f1 < f2: b = x2, x2 = x1
  int low = grow(tree, lowX1, a, x2, lowX1, x1);
  double highX2 = kOneMinusPhi * x1 + kPhi * b;  // otherwise: a = x1, x1 = x2
  int high = grow(tree, highX2, x1, b, x2, highX2);
  tree.nodes[index].more = true;
  tree.nodes[index].next = {low, high};
  return index;
}

const SearchTree& searchTree() {
  static const SearchTree tree = [] {
    SearchTree t;
    double a = -kAngleRange;
    double b = kAngleRange;
    double x1 = kPhi * a + kOneMinusPhi * b;
    double x2 = kOneMinusPhi * a + kPhi * b;
    t.nodes.push_back({Turn::of(x1)});
    grow(t, x2, a, b, x1, x2);
    return t;
  }();
  return tree;
}

// A normalised candidate prepared for matching against many templates.
class Candidate {
 public:
  void reset(const Stroke& normalized) {
    points_ = normalized.data();
    centre_ = centroid(normalized);
    offsets_.assign(searchTree().nodes.size(), kNone);
    turned_.clear();
    Turn low = Turn::of(-kAngleRange);
    Turn high = Turn::of(kAngleRange);
    for (std::size_t i = 0; i < sampleCount; ++i) {
      radius_[i] = length(points_[i], centre_);
      Point lo = turned(points_[i], centre_, low);
      Point hi = turned(points_[i], centre_, high);
      lowX_[i] = lo.x - centre_.x;
      lowY_[i] = lo.y - centre_.y;
      highX_[i] = hi.x - centre_.x;
      highY_[i] = hi.y - centre_.y;
    }
  }

  // distanceAtBestAngle against a template of `sampleCount` points.
  double distanceAtBestAngle(const Point* templ) {
    const std::vector<SearchNode>& nodes = searchTree().nodes;
    double f1 = distanceAt(SearchTree::kFirst, templ);
    double f2 = distanceAt(SearchTree::kSecond, templ);
    int node = SearchTree::kSecond;
    while (nodes[node].more) {
      if (f1 < f2) {
        node = nodes[node].next[0];
        f2 = f1;
        f1 = distanceAt(node, templ);
      } else {
        node = nodes[node].next[1];
        f1 = f2;
        f2 = distanceAt(node, templ);
      }
    }
    return f2 < f1 ? f2 : f1;
  }

  // A value no distance the search can return for this template falls below (it holds for
  // every turn within ±20°, not only the nine the search tries), at the cost of about one
  // evaluation. Each candidate point turns on an arc about the centre; the template point is at
  // least as far from that arc as from the arc's circle when it lies in the arc's wedge, and as
  // far as the nearer end of the arc when it does not. The allowance taken off covers rounding:
  // the candidate's coordinates are at most 1, so errors here and in the search are of the
  // order of 1e-15 of (1 + the distances), and the bound stays below every distance the search
  // computes, to the last bit. NaN where no bound can be given.
  double lowerBound(const Point* templ) const {
    // Selects with weights of 0 and 1 and no branches, so that the loop runs as vector code.
    std::array<double, sampleCount> gaps;
    for (std::size_t i = 0; i < sampleCount; ++i) {
      double tx = templ[i].x - centre_.x;
      double ty = templ[i].y - centre_.y;
      double wedge = smaller(lowX_[i] * ty - lowY_[i] * tx, tx * highY_[i] - ty * highX_[i]);
      double inside = wedge >= 0 ? 1.0 : 0.0;
      double lx = lowX_[i] - tx;
      double ly = lowY_[i] - ty;
      double hx = highX_[i] - tx;
      double hy = highY_[i] - ty;
      double toEnd = smaller(lx * lx + ly * ly, hx * hx + hy * hy);
      double root = std::sqrt(inside * (tx * tx + ty * ty) + (1 - inside) * toEnd);
      gaps[i] = inside * std::fabs(radius_[i] - root) + (1 - inside) * root;
    }
    std::array<double, 4> sums{};
    for (std::size_t i = 0; i < sampleCount; i += 4) {
      for (std::size_t k = 0; k < 4; ++k) sums[k] += gaps[i + k];
    }
    double bound = ((sums[0] + sums[1]) + (sums[2] + sums[3])) / static_cast<double>(sampleCount);
    // Far beyond any normalised stroke squares overflow; an infinity met by a weight of 0 has
    // already made the bound NaN.
    if (!(bound < 1e100)) return std::numeric_limits<double>::quiet_NaN();
    return bound - 1e-9 * (1 + bound);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // pathDistance(rotate(candidate, the node's angle), templ). The candidate turned to a node's
  // angle is kept for the other templates: all searches start with the same two angles and
  // most share the next few.
  double distanceAt(int node, const Point* templ) {
    std::size_t& offset = offsets_[node];
    if (offset == kNone) {
      offset = turned_.size();
      Turn turn = searchTree().nodes[node].turn;
      for (std::size_t i = 0; i < sampleCount; ++i) {
        turned_.push_back(turned(points_[i], centre_, turn));
      }
    }
    const Point* rotated = turned_.data() + offset;
    double sum = 0;
    for (std::size_t i = 0; i < sampleCount; ++i) sum += length(rotated[i], templ[i]);
    return sum / static_cast<double>(sampleCount);
  }

  const Point* points_ = nullptr;
  Point centre_;
  std::array<double, sampleCount> radius_{};
  // The candidate turned by -20° and +20°, relative to the centre.
  std::array<double, sampleCount> lowX_{};
  std::array<double, sampleCount> lowY_{};
  std::array<double, sampleCount> highX_{};
  std::array<double, sampleCount> highY_{};
  std::vector<std::size_t> offsets_;  // node → where its turned copy starts in turned_
  std::vector<Point> turned_;
};

struct Entry {
  const Point* templ = nullptr;
  const std::string* name = nullptr;
  double bound = 0;
  double distance = std::numeric_limits<double>::quiet_NaN();  // NaN: not searched
};

// Scratch space of `recognize`, kept per thread so a recognition allocates nothing once it has
// grown.
struct Scratch {
  Candidate candidate;
  std::vector<Entry> entries;
  std::vector<std::size_t> order;
};

}  // namespace

double dist(Point a, Point b) {
  return length(a, b);
}

double pathLength(const Stroke& stroke) {
  double total = 0;
  for (std::size_t i = 1; i < stroke.size(); ++i) total += length(stroke[i - 1], stroke[i]);
  return total;
}

Point centroid(const Stroke& stroke) {
  if (stroke.empty()) return {0, 0};
  double x = 0;
  double y = 0;
  for (Point p : stroke) {
    x += p.x;
    y += p.y;
  }
  double n = static_cast<double>(stroke.size());
  return {x / n, y / n};
}

Stroke resample(const Stroke& stroke, std::size_t n) {
  if (stroke.empty()) return Stroke(n, Point{0, 0});
  if (stroke.size() == 1) return Stroke(n, stroke.front());
  double interval = pathLength(stroke) / (static_cast<double>(n) - 1);
  if (!(interval > 0)) return Stroke(n, stroke.front());

  Stroke out;
  out.reserve(n);
  out.push_back(stroke.front());
  // The walk behaves as if each new point were inserted into a working copy right after the
  // start of the segment it cuts, so that the next segment runs from the new point: `from` is
  // the start of the segment being looked at, `to` the index of its end. Points beyond the n-th
  // would be dropped at the end anyway, so the walk stops there; that also ends it when the
  // coordinates are so large that a step of one interval does not move a point at all.
  double accumulated = 0;
  Point from = stroke.front();
  std::size_t to = 1;
  while (to < stroke.size() && out.size() < n) {
    Point end = stroke[to];
    double d = length(from, end);
    if (d > 0 && accumulated + d >= interval) {
      double t = (interval - accumulated) / d;
      Point q{from.x + t * (end.x - from.x), from.y + t * (end.y - from.y)};
      out.push_back(q);
      from = q;
      accumulated = 0;
    } else {
      accumulated += d;
      from = end;
      ++to;
    }
  }
  while (out.size() < n) out.push_back(stroke.back());
  return out;
}

Stroke scaleUniform(const Stroke& stroke) {
  if (stroke.empty()) return stroke;
  double minX = stroke.front().x;
  double maxX = minX;
  double minY = stroke.front().y;
  double maxY = minY;
  for (Point p : stroke) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  double side = std::max(maxX - minX, maxY - minY);
  if (!(side > 0)) return stroke;
  Stroke out;
  out.reserve(stroke.size());
  for (Point p : stroke) out.push_back({(p.x - minX) / side, (p.y - minY) / side});
  return out;
}

Stroke rotate(const Stroke& stroke, double angle) {
  Point centre = centroid(stroke);
  Turn turn = Turn::of(angle);
  Stroke out;
  out.reserve(stroke.size());
  for (Point p : stroke) out.push_back(turned(p, centre, turn));
  return out;
}

Stroke normalize(const Stroke& stroke) {
  Stroke scaled = scaleUniform(resample(stroke, sampleCount));
  Point centre = centroid(scaled);
  for (Point& p : scaled) {
    p.x -= centre.x;
    p.y -= centre.y;
  }
  return scaled;
}

double pathDistance(const Stroke& a, const Stroke& b) {
  std::size_t m = std::min(a.size(), b.size());
  if (m == 0) return std::numeric_limits<double>::quiet_NaN();
  double sum = 0;
  for (std::size_t i = 0; i < m; ++i) sum += length(a[i], b[i]);
  return sum / static_cast<double>(m);
}

double distanceAtBestAngle(const Stroke& candidate, const Stroke& templ) {
  auto at = [&](double angle) { return pathDistance(rotate(candidate, angle), templ); };
  double a = -kAngleRange;
  double b = kAngleRange;
  double x1 = kPhi * a + kOneMinusPhi * b;
  double f1 = at(x1);
  double x2 = kOneMinusPhi * a + kPhi * b;
  double f2 = at(x2);
  while (std::fabs(b - a) > kAngleStop) {
    if (f1 < f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = kPhi * a + kOneMinusPhi * b;
      f1 = at(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = kOneMinusPhi * a + kPhi * b;
      f2 = at(x2);
    }
  }
  return f2 < f1 ? f2 : f1;
}

// The same result as searching every template in map order and keeping the first strictly
// nearer one, with less work: templates are searched in the order of their lower bounds, most
// promising first, and one whose bound is already above the nearest distance found cannot be
// nearer (nor as near), so its search is skipped. The winner is then picked in map order.
std::optional<Result> recognize(const Stroke& stroke, const CandidateMap& candidates) {
  if (stroke.size() < 4) return std::nullopt;
  Stroke normalized = normalize(stroke);
  thread_local Scratch scratch;
  Candidate& candidate = scratch.candidate;
  candidate.reset(normalized);

  std::vector<Entry>& entries = scratch.entries;
  entries.clear();
  for (const auto& [name, templates] : candidates) {
    for (const Stroke& templ : templates.get()) {
      if (templ.size() != sampleCount) continue;
      double bound = candidate.lowerBound(templ.data());
      // Without a bound the template is searched, first.
      if (std::isnan(bound)) bound = -std::numeric_limits<double>::infinity();
      entries.push_back({templ.data(), &name, bound});
    }
  }
  std::vector<std::size_t>& order = scratch.order;
  order.resize(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return entries[a].bound < entries[b].bound; });

  double nearest = std::numeric_limits<double>::max();
  for (std::size_t index : order) {
    Entry& entry = entries[index];
    if (entry.bound > nearest) break;  // so are all the bounds after it
    entry.distance = candidate.distanceAtBestAngle(entry.templ);
    if (entry.distance < nearest) nearest = entry.distance;
  }

  double best = std::numeric_limits<double>::max();
  const std::string* bestName = nullptr;
  for (const Entry& entry : entries) {
    if (entry.distance < best) {
      best = entry.distance;
      bestName = entry.name;
    }
  }
  if (bestName == nullptr) return std::nullopt;
  double score = 1 - best / kHalfDiagonal;
  if (score < 0) score = 0;
  return Result{*bestName, score};
}

}  // namespace vt::Recognizer
