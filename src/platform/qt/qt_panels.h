#pragma once

#include <QPainterPath>
#include <QWidget>
#include <memory>

#include "platform/panels.h"

namespace vt {

class PlasmaOverlay;

// A floating top-level window that never takes focus and lets the mouse through, on every
// workspace and above normal windows. Panel coordinates are toolkit space; the window converts.
//
// On X11 it is an override-redirect window that no window manager handles. On KWin's Wayland,
// where a client can neither stack nor place its windows, it is KWin's on-screen display
// (`PlasmaOverlay`); on another Wayland compositor it is a plain window placed by the compositor.
class FloatingWindow : public QWidget {
 public:
  FloatingWindow();
  ~FloatingWindow() override;
  // Moves the window so its bottom-left corner is at `origin` (toolkit space).
  void moveToToolkitOrigin(Point origin);
  // Sets its frame in the toolkit's own coordinates (y down).
  void setToolkitGeometry(const QRect& geometry);
  // Shows and raises it.
  void orderFront();
  void orderOut();
  bool isExposed() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void applyShape();
  // The drawn part of the window, in widget coordinates. Without a compositing manager the
  // see-through corners would show black, so the window is then cut to this shape.
  virtual QPainterPath shape() const = 0;

 private:
  // Tells the compositor where the window is, where the compositor places it.
  void followPosition();

  std::unique_ptr<PlasmaOverlay> plasma_;
  bool plasmaChecked_ = false;
};

// Resolves a panel colour against the application's palette (light or dark).
QColor resolve(const PanelColour& colour, const QPalette& palette);

// The stroke panel: a rounded box, the stroke in panel coordinates (y up) and a label.
//
// A frame must not cost more as the stroke grows: the box is drawn once into a kept image, and
// the stroke into a kept layer to which each frame adds only its new segments while the view
// (zoom and centre) stands still. When the view moves, the layer is drawn anew from a path
// thinned to the screen's resolution, so a long stroke costs what its pixels cost.
class StrokePanelWindow : public FloatingWindow {
 public:
  // How far the kept layer's stroke may lie from where the current view puts it before the
  // layer is drawn anew, in panel points: well under a pixel, so nobody sees the difference.
  static constexpr double kViewTolerance = 0.2;
  // A full redraw draws a run of segments as one straight line when none of them strays further
  // than this from it, in device pixels.
  static constexpr double kThinTolerance = 0.25;

  StrokePanelWindow();
  void setLayout(const StrokePanelLayout& layout);
  void setPath(const PanelPath& path);
  void setLabel(const QString& text);
  void setLabelColour(const PanelColour& colour);
  const QString& label() const { return label_; }
  // How many times the stroke layer was drawn anew (not extended); benchmarks and tests read it.
  int layerRedraws() const { return layerRedraws_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  QPainterPath shape() const override;

 private:
  QPen strokePen() const;
  bool strokeOpaque() const;
  QImage blankImage() const;
  // Panel coordinates (y up) on a painter over the whole window.
  void toPanelCoordinates(QPainter& painter) const;
  void drawBox(QPainter& painter) const;
  void drawLabel(QPainter& painter);
  // Brings the stroke layer up to `path_` without its last element, which changes every frame.
  void updateLayer();
  void redrawLayer(std::size_t stable);
  void extendLayer(std::size_t stable);
  bool layerMatchesView(std::size_t stable) const;
  void invalidateCaches();

  StrokePanelLayout layout_;
  PanelPath path_;
  QString label_;
  PanelColour labelColour_{PanelColour::Role::fixed, 0, 0, 0, 1};
  bool labelColourSet_ = false;

  QImage box_;         // the box and its border; null when it must be drawn again
  QImage layer_;       // the stroke without its last element; null when it must be drawn again
  PanelPath layered_;  // the elements the layer holds, as they were when drawn
  int layerRedraws_ = 0;
};

// The window-mode badge: a white disc with a move or resize arrow.
class BadgeWindow : public FloatingWindow {
 public:
  BadgeWindow();
  void setImage(BadgePanel::Image image);
  BadgePanel::Image image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  QPainterPath shape() const override;

 private:
  BadgePanel::Image image_ = BadgePanel::Image::move;
};

class QtStrokePanel : public StrokePanel {
 public:
  QtStrokePanel();
  void layout(const StrokePanelLayout& layout) override;
  void setFrame(Rect frame) override;
  void setOrigin(Point origin) override;
  void setOpacity(double opacity) override;
  void orderFrontRegardless() override;
  void orderOut() override;
  bool isVisible() const override;
  bool isOnScreen() const override;
  bool isOnActiveSpace() const override;
  void setStrokePath(const PanelPath& path) override;
  void setLabelText(const std::string& text) override;
  void setLabelColour(PanelColour colour) override;

  StrokePanelWindow& window() { return *window_; }

 private:
  std::unique_ptr<StrokePanelWindow> window_;
};

class QtBadgePanel : public BadgePanel {
 public:
  QtBadgePanel();
  void setImage(Image image) override;
  void setOrigin(Point origin) override;
  void orderFrontRegardless() override;
  void orderOut() override;
  bool isVisible() const override;

  BadgeWindow& window() { return *window_; }

 private:
  std::unique_ptr<BadgeWindow> window_;
};

class QtPanels : public Panels {
 public:
  std::unique_ptr<StrokePanel> makeStrokePanel() override;
  std::unique_ptr<BadgePanel> makeBadgePanel() override;
};

// Draws the badge's picture into a square of side `side` (the panel draws it at 30).
void drawBadge(QPainter& painter, double side, BadgePanel::Image image);
// The badge's arrow alone (a four-way move arrow or a diagonal resize arrow), about as large as
// a bold symbol of 14 points per 30 of `side`, centred in a square of side `side`.
void drawArrowSymbol(QPainter& painter, double side, BadgePanel::Image image, const QColor& colour);

}  // namespace vt
