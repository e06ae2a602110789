#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// Small floating panels that never take focus and let the mouse pass through: the stroke panel
// in the middle of the screen and the window-mode badge at the pointer. They float above other
// windows on every space, beside full-screen windows too. Coordinates are toolkit space (origin
// bottom-left of the primary screen, y up); inside a panel, y grows up as well.

// A colour the desktop resolves under the panel's appearance, so light and dark mode both work,
// or a fixed one.
struct PanelColour {
  enum class Role { fixed, windowBackground, separator, tertiaryLabel };
  Role role = Role::fixed;
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;  // for a system role: the opacity applied to it
  friend bool operator==(const PanelColour&, const PanelColour&) = default;
};

// One step of a drawn line, in panel coordinates.
struct PathElement {
  enum class Kind { moveTo, lineTo, quadTo };
  Kind kind = Kind::moveTo;
  Point to;
  Point control;  // quadTo only
  friend bool operator==(const PathElement&, const PathElement&) = default;
};
using PanelPath = std::vector<PathElement>;

// Where things sit in the stroke panel and how they look, in the panel's own coordinates.
struct StrokePanelLayout {
  double side = 0;  // the square panel and its content
  Rect box;         // the rounded background square
  double boxCornerRadius = 0;
  double boxBorderWidth = 0;
  PanelColour boxBackground;
  PanelColour boxBorder;
  PanelColour line;
  double lineWidth = 0;      // no fill, rounded caps and joins
  Rect label;                // the result text
  double labelFontSize = 0;  // system font, semibold, right-aligned
  friend bool operator==(const StrokePanelLayout&, const StrokePanelLayout&) = default;
};

// The panel that draws a stroke above a rounded box, with a text label below it (status-window
// level, above normal and floating windows).
class StrokePanel {
 public:
  virtual ~StrokePanel() = default;
  virtual void layout(const StrokePanelLayout& layout) = 0;
  // Moves and sizes the panel without redrawing at once.
  virtual void setFrame(Rect frame) = 0;
  virtual void setOrigin(Point origin) = 0;
  virtual void setOpacity(double opacity) = 0;
  // Brings the panel up over every application, drawn and on screen before this returns.
  virtual void orderFrontRegardless() = 0;
  virtual void orderOut() = 0;
  // Ordered in.
  virtual bool isVisible() const = 0;
  // Actually seen: ordered in and not fully covered or held off screen by the window server.
  virtual bool isOnScreen() const = 0;
  virtual bool isOnActiveSpace() const = 0;
  // Replaces the drawn line at once, without animation; an empty path draws nothing.
  virtual void setStrokePath(const PanelPath& path) = 0;
  virtual void setLabelText(const std::string& text) = 0;
  virtual void setLabelColour(PanelColour colour) = 0;
};

// The window-mode badge: a 30 × 30 white disc with a move or resize arrow (screen-saver level,
// above almost everything).
class BadgePanel {
 public:
  enum class Image { move, resize };
  static constexpr double kSide = 30;

  virtual ~BadgePanel() = default;
  virtual void setImage(Image image) = 0;
  virtual void setOrigin(Point origin) = 0;
  // Brings the badge up over every application, drawn and on screen before this returns.
  virtual void orderFrontRegardless() = 0;
  virtual void orderOut() = 0;
  virtual bool isVisible() const = 0;
};

// Makes the panels. A panel made here is ordered out until asked otherwise.
class Panels {
 public:
  virtual ~Panels() = default;
  virtual std::unique_ptr<StrokePanel> makeStrokePanel() = 0;
  virtual std::unique_ptr<BadgePanel> makeBadgePanel() = 0;
};

}  // namespace vt
