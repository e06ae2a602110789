/*
 * Draws the stroke being made in a floating square panel, built lazily and replaced when it is not
 * really on screen. `show` updates the eased zoom and centre, draws the path and, on first
 * showing, places the panel on the screen under the pointer and schedules a delayed `check`.
 * `check` may drop the panel once per stroke and show the last path again on a new one. `finish`
 * resets the zoom, then either leaves "?" up for a moment or hides at once and forgets the stroke.
 * Delayed tasks reach the overlay through the weak `self_` handle and do nothing once it is
 * destroyed.
 */
#include "overlay/overlay.h"

#include <algorithm>

#include "gesture/debug_log.h"
#include "platform/platform.h"
#include "platform/screens.h"

namespace vt {
namespace {

constexpr double kHalf = Overlay::kWidth / 2;

StrokePanelLayout strokeLayout() {
  using Role = PanelColour::Role;
  StrokePanelLayout layout;
  layout.side = Overlay::kWidth;
  layout.box = {{1, 1}, {Overlay::kWidth - 2, Overlay::kWidth - 2}};
  layout.boxCornerRadius = 16;
  layout.boxBorderWidth = 1;
  layout.boxBackground = {Role::windowBackground, 0, 0, 0, 0.9};
  layout.boxBorder = {Role::separator};
  layout.line = {Role::fixed, 1.0, 0.48, 0.48, 1.0};
  layout.lineWidth = 10;
  layout.label = {{10, 6}, {200, 36}};
  layout.labelFontSize = 28;
  return layout;
}

}  // namespace

Overlay::Overlay(MainQueue& mainQueue, const Screens& screens, Panels& panels, DebugLog& log)
    : mainQueue_(mainQueue),
      screens_(screens),
      panels_(panels),
      log_(log),
      self_(std::make_shared<Overlay*>(this)) {}

Overlay::~Overlay() {
  hideWork_.cancel();
}

Overlay& Overlay::shared() {
  // Built on first use and never deleted, so delayed tasks and callers can hold it for the life of
  // the program.
  static Overlay* instance = [] {
    Platform& p = Platform::current();
    return new Overlay(*p.mainQueue, *p.screens, *p.panels, DebugLog::shared());
  }();
  return *instance;
}

double Overlay::targetScale(double span) {
  // A span this small would give a huge or infinite zoom, so it gets the cap.
  if (span <= 1) return kMaxScale;
  // The stroke spans kFill of the side: a span of 100 gives 220 × 0.78 / 100 = 1.716, and a span
  // of 20 gives 8.58, which is capped at kMaxScale.
  return std::min(kWidth * kFill / span, kMaxScale);
}

PanelPath Overlay::strokePath(const std::vector<Point>& path, double scale, Point center) {
  PanelPath elements;
  const std::size_t n = path.size();
  // A single point has no segment to draw.
  if (n < 2) return elements;
  auto toPanel = [&](Point p) {
    // The stroke's centre lands in the middle of the panel at kHalf, 110 points.
    return Point{scale * (p.x - center.x) + kHalf, scale * (p.y - center.y) + kHalf};
  };
  using Kind = PathElement::Kind;
  elements.reserve(n);
  elements.push_back({Kind::moveTo, toPanel(path[0]), {}});
  // Curves through the midpoints, with the recorded points as controls, smooth the per-frame
  // corners of the stroke.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const Point control = toPanel(path[k]);
    elements.push_back({Kind::quadTo, midpoint(control, toPanel(path[k + 1])), control});
  }
  elements.push_back({Kind::lineTo, toPanel(path[n - 1]), {}});
  return elements;
}

StrokePanel& Overlay::panel() {
  if (!panel_) {
    panel_ = panels_.makeStrokePanel();
    // Each new panel gets a new number, so a check scheduled for a dropped panel can tell it is
    // stale.
    ++panelNumber_;
  }
  return *panel_;
}

void Overlay::layout() {
  panel().layout(strokeLayout());
}

void Overlay::show(const std::vector<Point>& path, const std::vector<Point>& fingers) {
  lastPath_ = path;
  lastFingers_ = fingers;
  hideWork_.cancel();
  hideWork_ = Timer();

  if (!path.empty()) {
    auto [minX, maxX] =
        std::minmax_element(path.begin(), path.end(), [](Point a, Point b) { return a.x < b.x; });
    auto [minY, maxY] =
        std::minmax_element(path.begin(), path.end(), [](Point a, Point b) { return a.y < b.y; });
    const double span = std::max(maxX->x - minX->x, maxY->y - minY->y);
    const double scale = targetScale(span);
    const Point center{(minX->x + maxX->x) / 2, (minY->y + maxY->y) / 2};
    // A stroke's first points, or a first stroke after `finish`, snap to their target; later
    // frames move 30% of the way, so a zoom of 2 aiming at 3 becomes 2.3.
    if (path.size() < 3 || curScale_ == 0) {
      curScale_ = scale;
      curCenter_ = center;
    } else {
      curScale_ += kEase * (scale - curScale_);
      curCenter_.x += kEase * (center.x - curCenter_.x);
      curCenter_.y += kEase * (center.y - curCenter_.y);
    }
  }
  StrokePanel& shown = panel();
  shown.setStrokePath(strokePath(path, curScale_, curCenter_));
  shown.setLabelText("");
  // An already visible panel keeps its place and its pending check; only the first showing
  // positions it.
  if (shown.isVisible()) return;

  layout();
  // The screen the user is looking at is the one under the pointer, not the active window's.
  const Point pointer = screens_.pointerLocation();
  const std::vector<Screen> all = screens_.screens();
  auto under = std::find_if(all.begin(), all.end(),
                            [pointer](const Screen& s) { return s.frame.contains(pointer); });
  // When no screen frame holds the pointer, the main screen is used; with neither, the frame is
  // left unchanged.
  std::optional<Screen> screen = under != all.end() ? std::optional(*under) : screens_.mainScreen();
  if (screen) {
    const Rect& visible = screen->visibleFrame;
    shown.setFrame({{visible.midX() - kHalf, visible.midY() - kHalf}, {kWidth, kWidth}});
  }
  shown.setOpacity(1);
  shown.orderFrontRegardless();
  scheduleCheck();
}

void Overlay::scheduleCheck() {
  std::weak_ptr<Overlay*> weak = self_;
  // The check is tied to the panel shown now; a rebuild before it runs makes it do nothing.
  const std::uint64_t shownPanel = panelNumber_;
  mainQueue_.schedule(kCheckDelay, [weak, shownPanel] {
    if (auto self = weak.lock()) (*self)->check(shownPanel);
  });
}

void Overlay::check(std::uint64_t shownPanel) {
  // A panel dropped since was ordered out with it: nothing to check.
  if (!panel_ || panelNumber_ != shownPanel || !panel_->isVisible()) return;
  if (lastPath_.empty() || retried_) return;
  if (panel_->isOnScreen() && panel_->isOnActiveSpace()) return;
  log_.write("글자 창이 화면에 안 보임 → 새로 만듦");
  // Set before showing again, so the check scheduled by that new showing returns early rather than
  // rebuilding a second time.
  retried_ = true;
  rebuild();
  const std::vector<Point> path = lastPath_;
  const std::vector<Point> fingers = lastFingers_;
  show(path, fingers);
}

void Overlay::finish(const std::optional<std::string>& label) {
  curScale_ = 0;  // the next stroke starts at its own zoom
  // Compares the optional's contained string with "?"; an empty optional never matches.
  if (label == kUnknownLabel) {
    StrokePanel& shown = panel();
    shown.setLabelText(kUnknownLabel);
    shown.setLabelColour({PanelColour::Role::tertiaryLabel});
    hideWork_.cancel();
    std::weak_ptr<Overlay*> weak = self_;
    // The previous hide is cancelled first, so only the latest "?" decides when the panel goes.
    hideWork_ = mainQueue_.schedule(kUnknownHold, [weak] {
      if (auto self = weak.lock()) {
        if ((*self)->panel_) (*self)->panel_->orderOut();
      }
    });
    return;
  }
  hideWork_.cancel();
  hideWork_ = Timer();
  if (panel_) panel_->orderOut();
  lastPath_.clear();
  // Clearing the flag here lets the next stroke replace a hidden panel once again.
  retried_ = false;
}

void Overlay::prepare() {
  layout();
  StrokePanel& offScreen = panel();
  // Showing and hiding it far from every screen builds the window without the user seeing it.
  offScreen.setOrigin({-2000, -2000});
  offScreen.orderFrontRegardless();
  offScreen.orderOut();
}

void Overlay::rebuild() {
  if (panel_) panel_->orderOut();
  panel_.reset();
  log_.write("글자 창 새로 만듦");
}

}  // namespace vt
