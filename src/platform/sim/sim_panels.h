#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/sim/sim_record.h"

namespace vt {

// What a simulated stroke panel was last asked to show. Kept after the program dropped the
// panel, so a test can still look at a rebuilt overlay's old panel.
struct SimStrokePanelState {
  int number = 0;         // 1 for the first stroke panel made
  bool released = false;  // the program dropped it
  bool visible = false;
  bool onScreen = true;  // seen when ordered in (a test may hide it from the window server)
  bool onActiveSpace = true;
  Rect frame{{0, 0}, {220, 220}};
  double opacity = 1;
  int layouts = 0;
  std::optional<StrokePanelLayout> layout;
  PanelPath path;
  std::string labelText;
  PanelColour labelColour;
};

struct SimBadgePanelState {
  bool released = false;
  bool visible = false;
  BadgePanel::Image image = BadgePanel::Image::move;
  std::vector<BadgePanel::Image> imagesSet;  // every image put in, in order
  Point origin;
};

// Panels of the simulated desktop. The record gets what a user would see:
// "overlay show" and "overlay hide" when the stroke panel comes and goes, "overlay path <n>"
// with the number of elements of each line drawn, "overlay label <text>" when the text changes;
// "badge show move 485 285" (image and origin) each time the badge is brought up, "badge move
// <x> <y>" when it follows the pointer, "badge hide" when it goes.
class SimPanels : public Panels {
 public:
  explicit SimPanels(SimRecord& record) : record_(record) {}

  std::unique_ptr<StrokePanel> makeStrokePanel() override;
  std::unique_ptr<BadgePanel> makeBadgePanel() override;

  // Every stroke panel made so far, oldest first.
  const std::vector<std::shared_ptr<SimStrokePanelState>>& strokePanels() const {
    return strokePanels_;
  }
  // The newest stroke panel, or null before the first.
  SimStrokePanelState* strokePanel() const {
    return strokePanels_.empty() ? nullptr : strokePanels_.back().get();
  }
  // The newest badge panel, or null before the first.
  SimBadgePanelState* badge() const { return badges_.empty() ? nullptr : badges_.back().get(); }
  int badgePanelsMade() const { return static_cast<int>(badges_.size()); }
  // Whether stroke panels made from now on are actually seen when ordered in.
  void setNewStrokePanelsOnScreen(bool onScreen) { newOnScreen_ = onScreen; }

 private:
  SimRecord& record_;
  std::vector<std::shared_ptr<SimStrokePanelState>> strokePanels_;
  std::vector<std::shared_ptr<SimBadgePanelState>> badges_;
  bool newOnScreen_ = true;
};

// Counts pointer hides and shows, recorded as "pointer hide" and "pointer show".
class SimPointer : public Pointer {
 public:
  explicit SimPointer(SimRecord& record) : record_(record) {}
  void hideCursor() override;
  void showCursor() override;
  int hides() const { return hides_; }
  int shows() const { return shows_; }
  // The system's own count: the pointer shows while it is not above 0.
  int hideLevel() const { return hides_ - shows_; }

 private:
  SimRecord& record_;
  int hides_ = 0;
  int shows_ = 0;
};

}  // namespace vt
