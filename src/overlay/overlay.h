#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/main_queue.h"
#include "platform/panels.h"

namespace vt {

class DebugLog;
class Screens;

// The floating square in the middle of the screen that draws the stroke while it is drawn and
// shows "?" for a stroke that was not recognised. It never takes focus and lets the mouse pass.
//
// The stroke is fitted to the panel by its own extent, with zoom and position easing toward
// their targets so the drawing does not jump as the stroke grows. A panel that the window
// server reports as shown but that nobody can see (it happens after sleep or a display change)
// is replaced once per stroke.
//
// Main thread only; the delayed check and the delayed hide run on the main queue.
class Overlay {
 public:
  static constexpr double kWidth = 220;  // side of the square panel, points
  static constexpr double kFill = 0.78;  // share of the side a large stroke spans
  // Points per stroke unit for a stroke 35 units across; smaller strokes are drawn as large.
  static constexpr double kMaxScale = 4.902857142857143;
  static constexpr double kEase = 0.3;          // share of the way to the target per frame
  static constexpr double kCheckDelay = 0.15;   // after first showing: is it really on screen?
  static constexpr double kUnknownHold = 0.35;  // how long "?" stays
  static constexpr const char* kUnknownLabel = "?";

  Overlay(MainQueue& mainQueue, const Screens& screens, Panels& panels, DebugLog& log);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  static Overlay& shared();

  // The trackpad size in millimetres, set by the engine on every frame; the drawing does not
  // use it.
  Size padSize{130, 82};

  // Draws the stroke so far (millimetres, y up) and makes the overlay visible. The finger
  // positions are passed along but not drawn.
  void show(const std::vector<Point>& path, const std::vector<Point>& fingers);
  // Ends the display: "?" stays on screen for a moment with the stroke, no label or any other
  // label hides at once.
  void finish(const std::optional<std::string>& label);
  // Builds and lays out the panel and shows it once off screen, so the first stroke is quick.
  void prepare();
  // Drops the panel; the next use builds a fresh one (after wake and display changes).
  void rebuild();

  // The stroke drawn from `path`, in panel coordinates, for the zoom and centre given.
  static PanelPath strokePath(const std::vector<Point>& path, double scale, Point center);
  // The zoom a stroke with this bounding box is drawn at when it stands still.
  static double targetScale(double span);

  bool isVisible() const { return panel_ && panel_->isVisible(); }
  double curScale() const { return curScale_; }
  Point curCenter() const { return curCenter_; }
  const std::vector<Point>& lastPath() const { return lastPath_; }
  const std::vector<Point>& lastFingers() const { return lastFingers_; }
  bool retried() const { return retried_; }

 private:
  StrokePanel& panel();
  void layout();
  void scheduleCheck();
  void check(std::uint64_t shownPanel);

  MainQueue& mainQueue_;
  const Screens& screens_;
  Panels& panels_;
  DebugLog& log_;

  double curScale_ = 0;  // 0: no stroke on screen yet
  Point curCenter_;
  std::unique_ptr<StrokePanel> panel_;
  std::uint64_t panelNumber_ = 0;  // tells a delayed check whether its panel is still current
  Timer hideWork_;
  std::vector<Point> lastPath_;
  std::vector<Point> lastFingers_;
  bool retried_ = false;
  // Delayed tasks hold this weakly, so they do nothing once the overlay is gone.
  std::shared_ptr<Overlay*> self_;
};

}  // namespace vt
