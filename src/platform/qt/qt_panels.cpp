/*
 * Qt windows behind the program's floating panels. FloatingWindow is the shared base: a frameless,
 * focusless, input-transparent tool window placed in toolkit coordinates through qt_geometry.
 * Where a PlasmaOverlay exists, it reports its position there; without a compositor, it cuts
 * itself to its `shape()`. StrokePanelWindow keeps the box as a cached image and the stroke, minus
 * its last element, as a cached layer. `setPath` extends or redraws that layer, and `paintEvent`
 * stacks box, layer, newest element and label. BadgeWindow paints a disc with arrows,
 * QtStrokePanel and QtBadgePanel forward the panel interface to their owned window, and QtPanels
 * creates them.
 */
#include "platform/qt/qt_panels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <cmath>

#include "platform/kwin/plasma_overlay.h"
#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/x11_desktop.h"

namespace vt {
namespace {

// How strongly the system roles draw over the window colour: a hairline separator and the faint
// text of a tertiary label.
constexpr double kSeparatorStrength = 0.15;
// Both strengths multiply the role colour's own alpha, so a separator of alpha 1 is WindowText at
// 0.15 opacity.
constexpr double kTertiaryStrength = 0.26;

QColor withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return colour;
}

QRectF rectOf(const Rect& r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

QPointF pointOf(Point p) {
  return {p.x, p.y};
}

// A filled arrowhead with its tip at `tip`, pointing along the unit vector `d`.
void arrowHead(QPainter& painter, QPointF tip, QPointF d, double length, double halfWidth) {
  // The normal is `d` turned a quarter turn: d = (1, 0) gives (0, 1). The base corners sit
  // `halfWidth` either side of the point `length` back from the tip.
  const QPointF normal(-d.y(), d.x());
  const QPointF base = tip - d * length;
  painter.drawPolygon(QPolygonF{tip, base + normal * halfWidth, base - normal * halfWidth});
}

// A line from `from` to `to` ending in an arrowhead.
void arrow(QPainter& painter, QPointF from, QPointF to, double head) {
  const QPointF delta = to - from;
  const double length = std::hypot(delta.x(), delta.y());
  // A zero-length arrow has no direction to normalise, so nothing is drawn.
  if (length <= 0) return;
  const QPointF d = delta / length;
  // The shaft ends 0.8 of the head length short of the tip, inside the filled head. With head 4,
  // the shaft stops 3.2 back, and the head is 4 long and 6 wide.
  painter.drawLine(from, to - d * (head * 0.8));
  arrowHead(painter, to, d, head, head * 0.75);
}

}  // namespace

QColor resolve(const PanelColour& colour, const QPalette& palette) {
  switch (colour.role) {
    case PanelColour::Role::fixed:
      // A fixed colour uses its own components. Only alpha is clamped here; the role colours below
      // take theirs from the palette, scaled by the colour's alpha.
      return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                              static_cast<float>(colour.blue),
                              static_cast<float>(std::clamp(colour.alpha, 0.0, 1.0)));
    case PanelColour::Role::windowBackground:
      return withAlpha(palette.color(QPalette::Window), colour.alpha);
    case PanelColour::Role::separator:
      return withAlpha(palette.color(QPalette::WindowText), kSeparatorStrength * colour.alpha);
    case PanelColour::Role::tertiaryLabel:
      return withAlpha(palette.color(QPalette::WindowText), kTertiaryStrength * colour.alpha);
  }
  // Reached only for a role value outside the listed cases.
  return palette.color(QPalette::WindowText);
}

// --- FloatingWindow ---

FloatingWindow::FloatingWindow() {
  // Bypassing the window manager and being transparent for input make the panel a pure overlay: it
  // cannot be focused, moved by the user or clicked.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                 Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
}

FloatingWindow::~FloatingWindow() = default;

void FloatingWindow::moveToToolkitOrigin(Point origin) {
  // A toolkit rectangle of the current size is converted, because its origin is the bottom-left
  // corner and Qt's top-left depends on the height. With primary 1920x1080 at (0,0), origin (100,
  // 50) and height 200, the top-left is (100, 1080 − 250 = 830).
  const QPointF topLeft =
      toQt(Rect{origin, {double(width()), double(height())}}, QtScreens::primaryGeometry())
          .topLeft();
  move(static_cast<int>(std::lround(topLeft.x())), static_cast<int>(std::lround(topLeft.y())));
  followPosition();
  // Moving does not restack, so a visible window is raised again above windows that appeared
  // since.
  if (isVisible()) raise();
}

void FloatingWindow::setToolkitGeometry(const QRect& geometry) {
  setGeometry(geometry);
  followPosition();
}

void FloatingWindow::orderFront() {
  show();
  raise();
  // The window's surface exists from the first show on; the role goes to each new one.
  if (!plasmaChecked_ && windowHandle()) {
    plasmaChecked_ = true;
    plasma_ = PlasmaOverlay::forWindow(*windowHandle());
  }
  // The overlay learns the position on every show, not only on moves.
  if (plasma_) plasma_->shown(pos());
}

void FloatingWindow::orderOut() {
  // The overlay is told before the window is hidden.
  if (plasma_) plasma_->hiding();
  hide();
}

void FloatingWindow::followPosition() {
  if (plasma_ && isVisible()) plasma_->moveTo(pos());
}

void FloatingWindow::showEvent(QShowEvent* event) {
  // The shape is reapplied on each show, because a compositor may have started or stopped since
  // the last one.
  applyShape();
  QWidget::showEvent(event);
}

void FloatingWindow::applyShape() {
  // A Wayland compositor always composites, and Qt would make the mask the window's input
  // region there, catching the clicks the window must let through.
  if (QGuiApplication::platformName() == QLatin1String("wayland") ||
      x11::compositingManagerRunning())
    clearMask();
  else
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
}

bool FloatingWindow::isExposed() const {
  return isVisible() && windowHandle() && windowHandle()->isExposed();
}

// --- StrokePanelWindow ---

namespace {

QPointF elementEnd(const PathElement& element) {
  return pointOf(element.to);
}

void addElement(QPainterPath& drawn, const PathElement& element) {
  switch (element.kind) {
    case PathElement::Kind::moveTo:
      drawn.moveTo(pointOf(element.to));
      break;
    case PathElement::Kind::lineTo:
      drawn.lineTo(pointOf(element.to));
      break;
    case PathElement::Kind::quadTo:
      drawn.quadTo(pointOf(element.control), pointOf(element.to));
      break;
  }
}

// The tolerance is per axis, a square rather than a circle around `a`.
bool near(Point a, Point b, double tolerance) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// The elements `from` up to `to` as one path, starting where the element before `from` ends.
QPainterPath segmentPath(const PanelPath& path, std::size_t from, std::size_t to) {
  QPainterPath drawn;
  // Drawing starts at the end of the element before `from`, so a piece drawn alone continues the
  // stroke without a gap.
  if (from > 0) drawn.moveTo(elementEnd(path[from - 1]));
  for (std::size_t k = from; k < to; ++k) addElement(drawn, path[k]);
  return drawn;
}

// Distance from `p` to the segment from `a` to `b`.
double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // A zero-length segment gives t = 0, the distance to `a`. Clamping measures points beyond either
  // end to that end: a (0,0), b (10,0), p (15,3) gives t = 1.5 → 1, distance ≈ 5.83.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The first `count` elements of `path`, with every run of them that a straight line from the
// run's start to its end stays within `tolerance` of (their points and curve controls, so the
// curves too) drawn as that line: a long stroke then costs what its pixels cost, not what its
// points cost. A run is at most 32 elements, which bounds the work per element.
QPainterPath thinned(const PanelPath& path, std::size_t count, double tolerance) {
  constexpr std::size_t kMaxRun = 32;
  auto straight = [&](std::size_t from, std::size_t to) {
    const Point a = path[from].to;
    const Point b = path[to].to;
    for (std::size_t j = from + 1; j <= to; ++j) {
      // The run's end lies on the line by construction, so only inner points are tested, but the
      // end's curve control still is.
      if (j < to && distanceToSegment(path[j].to, a, b) > tolerance) return false;
      if (path[j].kind == PathElement::Kind::quadTo &&
          distanceToSegment(path[j].control, a, b) > tolerance)
        return false;
    }
    return true;
  };
  QPainterPath drawn;
  // The first element is drawn as itself, so `count` must be at least 1; the only caller passes 2
  // or more.
  addElement(drawn, path[0]);
  std::size_t at = 0;
  while (at + 1 < count) {
    std::size_t end = at + 1;
    while (end + 1 < count && end + 1 - at <= kMaxRun && straight(at, end + 1)) ++end;
    // A run of one element keeps its own kind, so a lone curve stays a curve.
    if (end == at + 1)
      addElement(drawn, path[end]);
    else
      drawn.lineTo(pointOf(path[end].to));
    at = end;
  }
  return drawn;
}

}  // namespace

StrokePanelWindow::StrokePanelWindow() {
  // The window starts at 1x1 until `setLayout` gives it a size.
  resize(1, 1);
}

void StrokePanelWindow::setLayout(const StrokePanelLayout& layout) {
  layout_ = layout;
  // The window is square, at least 1 pixel wide: a side of 0.4 rounds to 0 and becomes 1.
  const int side = std::max(1, static_cast<int>(std::lround(layout.side)));
  resize(side, side);
  // A new layout changes size and colours, so both kept images and the record of layered elements
  // are dropped.
  invalidateCaches();
  // A hidden window gets its shape from `showEvent` when shown.
  if (isVisible()) applyShape();
  update();
}

void StrokePanelWindow::setPath(const PanelPath& path) {
  path_ = path;
  // The layer is brought up to date at once, so each path change adds only its new segments.
  updateLayer();
  update();
}

void StrokePanelWindow::setLabel(const QString& text) {
  label_ = text;
  update();
}

void StrokePanelWindow::setLabelColour(const PanelColour& colour) {
  labelColour_ = colour;
  // Until a colour is set, the label uses the palette's WindowText.
  labelColourSet_ = true;
  update();
}

QPainterPath StrokePanelWindow::shape() const {
  // The box, in widget coordinates (its rectangle flipped from panel coordinates).
  const Rect& b = layout_.box;
  QPainterPath box;
  // Panel y grows up, widget y down: height 100, box y 10 and box height 30 give a top edge at 60.
  box.addRoundedRect(
      QRectF(b.origin.x, height() - (b.origin.y + b.size.height), b.size.width, b.size.height),
      layout_.boxCornerRadius, layout_.boxCornerRadius);
  return box;
}

void StrokePanelWindow::changeEvent(QEvent* event) {
  // Role colours resolve against the palette, so a palette or style change leaves both images
  // stale.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    invalidateCaches();
  FloatingWindow::changeEvent(event);
}

void StrokePanelWindow::invalidateCaches() {
  box_ = QImage();
  layer_ = QImage();
  layered_.clear();
}

QPen StrokePanelWindow::strokePen() const {
  return QPen(resolve(layout_.line, palette()), layout_.lineWidth, Qt::SolidLine, Qt::RoundCap,
              Qt::RoundJoin);
}

// Segments drawn one over another darken where they overlap unless the line is opaque; a
// see-through line is drawn whole every frame.
bool StrokePanelWindow::strokeOpaque() const {
  // Only an alpha of exactly 255 counts as opaque.
  return resolve(layout_.line, palette()).alpha() == 255;
}

QImage StrokePanelWindow::blankImage() const {
  const qreal ratio = devicePixelRatioF();
  // The image is in device pixels: a 100x100 window at ratio 2 gets a 200x200 image.
  QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

void StrokePanelWindow::toPanelCoordinates(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  // Translating by the height and then flipping y maps panel y to height − y.
  painter.translate(0, height());
  painter.scale(1, -1);
}

void StrokePanelWindow::drawBox(QPainter& painter) const {
  const QPalette& colours = palette();
  const double border = layout_.boxBorderWidth;
  // The border lies inside the box, as a layer draws it.
  const QRectF box = rectOf(layout_.box).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  // The corner radius shrinks by the same half border, never below zero.
  const double radius = std::max(0.0, layout_.boxCornerRadius - border / 2);
  QPainterPath rounded;
  rounded.addRoundedRect(box, radius, radius);
  painter.fillPath(rounded, resolve(layout_.boxBackground, colours));
  if (border > 0) {
    painter.setPen(QPen(resolve(layout_.boxBorder, colours), border));
    painter.drawPath(rounded);
  }
}

bool StrokePanelWindow::layerMatchesView(std::size_t stable) const {
  if (layer_.isNull() || layer_.size() != size() * devicePixelRatioF()) return false;
  // A layer holding more elements than are now stable belongs to an earlier or shortened path.
  if (layered_.size() > stable) return false;
  for (std::size_t k = 0; k < layered_.size(); ++k) {
    const PathElement& kept = layered_[k];
    const PathElement& now = path_[k];
    // A changed view shifts the kept elements past the tolerance, which forces a full redraw.
    if (kept.kind != now.kind || !near(kept.to, now.to, kViewTolerance) ||
        !near(kept.control, now.control, kViewTolerance))
      return false;
  }
  return true;
}

void StrokePanelWindow::updateLayer() {
  // With a see-through line or no width, no layer is kept; `paintEvent` draws the whole stroke.
  if (!strokeOpaque() || layout_.lineWidth <= 0) return;
  // The last element runs to the newest point and changes every frame: it is drawn over the
  // layer at paint time.
  const std::size_t stable = path_.empty() ? 0 : path_.size() - 1;
  if (layerMatchesView(stable))
    extendLayer(stable);
  else
    redrawLayer(stable);
}

void StrokePanelWindow::extendLayer(std::size_t stable) {
  const std::size_t from = layered_.size();
  if (from == stable) return;
  // The new elements are copied into the record before they are drawn.
  layered_.insert(layered_.end(), path_.begin() + static_cast<std::ptrdiff_t>(from),
                  path_.begin() + static_cast<std::ptrdiff_t>(stable));
  QPainter painter(&layer_);
  toPanelCoordinates(painter);
  painter.setPen(strokePen());
  painter.setBrush(Qt::NoBrush);
  // Only the new elements are painted, over what the layer already holds, starting at the end of
  // the last kept element.
  painter.drawPath(segmentPath(path_, from, stable));
}

void StrokePanelWindow::redrawLayer(std::size_t stable) {
  // The counter grows on every full redraw, including one that draws nothing.
  ++layerRedraws_;
  layer_ = blankImage();
  layered_.assign(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(stable));
  // Fewer than two stable elements leave nothing worth drawing, but the record still lists them,
  // so later frames extend rather than redraw.
  if (stable < 2) return;
  QPainter painter(&layer_);
  toPanelCoordinates(painter);
  painter.setPen(strokePen());
  painter.setBrush(Qt::NoBrush);
  // The tolerance is given in device pixels and converted to panel points: at ratio 2, 0.25
  // becomes 0.125.
  painter.drawPath(thinned(path_, stable, kThinTolerance / devicePixelRatioF()));
}

void StrokePanelWindow::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  // The box image is redrawn when missing, or when the pixel ratio or size no longer matches.
  if (box_.isNull() || box_.devicePixelRatio() != ratio || box_.size() != size() * ratio) {
    box_ = blankImage();
    QPainter boxPainter(&box_);
    toPanelCoordinates(boxPainter);
    drawBox(boxPainter);
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), box_);

  if (!path_.empty() && layout_.lineWidth > 0) {
    if (strokeOpaque()) {
      // The layer is rebuilt here when caches were dropped or the size changed since the last path
      // update.
      if (layer_.isNull() || layer_.size() != size() * ratio) updateLayer();
      painter.drawImage(QPointF(0, 0), layer_);
    }
    painter.save();
    toPanelCoordinates(painter);
    painter.setPen(strokePen());
    painter.setBrush(Qt::NoBrush);
    // The newest element, or the whole stroke when it is not kept in the layer.
    painter.drawPath(strokeOpaque() ? segmentPath(path_, path_.size() - 1, path_.size())
                                    : segmentPath(path_, 0, path_.size()));
    painter.restore();
  }
  // The label is drawn last, over the box and stroke.
  drawLabel(painter);
}

void StrokePanelWindow::drawLabel(QPainter& painter) {
  if (label_.isEmpty()) return;
  painter.setRenderHint(QPainter::Antialiasing);
  const Rect& l = layout_.label;
  // The label rectangle is flipped from panel to widget coordinates, as `shape()` does for the
  // box.
  const QRectF labelRect(l.origin.x, height() - (l.origin.y + l.size.height), l.size.width,
                         l.size.height);
  QFont font = this->font();
  // The pixel size is rounded and never below 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout_.labelFontSize))));
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  const QPalette& colours = palette();
  painter.setPen(labelColourSet_ ? resolve(labelColour_, colours)
                                 : colours.color(QPalette::WindowText));
  painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, label_);
}

// --- BadgeWindow ---

void drawBadge(QPainter& painter, double side, BadgePanel::Image image) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Every length below is in a square of side `BadgePanel::kSide`, scaled to `side`; a `side`
  // twice kSide doubles them all.
  const double scale = side / BadgePanel::kSide;
  painter.scale(scale, scale);
  // The disc: inset 2 from the edges, white, with a thin dark outline (drawn inside it).
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6f), 1));
  painter.setBrush(Qt::white);
  // With a 1-wide pen centred on an ellipse inset 2.5, the outline's outer edge lies at 2, the
  // same disc that `shape()` cuts.
  painter.drawEllipse(QRectF(2.5, 2.5, BadgePanel::kSide - 5, BadgePanel::kSide - 5));

  painter.restore();
  // The arrow is drawn after the restore because `drawArrowSymbol` applies the same scale itself.
  drawArrowSymbol(painter, side, image, Qt::black);
}

void drawArrowSymbol(QPainter& painter, double side, BadgePanel::Image image,
                     const QColor& colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = side / BadgePanel::kSide;
  painter.scale(scale, scale);
  const QPointF centre(BadgePanel::kSide / 2, BadgePanel::kSide / 2);
  painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(colour);
  if (image == BadgePanel::Image::move) {
    const double reach = 7;
    // Four arrows of reach 7 leave the centre right, left, down and up, since y grows down here.
    for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
      arrow(painter, centre, centre + d * reach, 3.5);
  } else {
    // Two arrows of reach 5.2 along opposite diagonals form one double-headed arrow from top-left
    // to bottom-right.
    const double reach = 5.2;
    arrow(painter, centre, centre + QPointF(reach, reach), 4);
    arrow(painter, centre, centre - QPointF(reach, reach), 4);
  }
  painter.restore();
}

BadgeWindow::BadgeWindow() {
  // The window takes kSide whole, truncated to an integer.
  const int side = static_cast<int>(BadgePanel::kSide);
  resize(side, side);
}

void BadgeWindow::setImage(BadgePanel::Image image) {
  // Setting the same image again does not repaint.
  if (image_ == image) return;
  image_ = image;
  update();
}

QPainterPath BadgeWindow::shape() const {
  QPainterPath disc;
  // The disc is inset 2 on each side, matching where `drawBadge` draws the outline.
  disc.addEllipse(QRectF(2, 2, width() - 4, height() - 4));
  return disc;
}

void BadgeWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The badge is scaled to the window's width.
  drawBadge(painter, width(), image_);
}

// --- QtStrokePanel ---

QtStrokePanel::QtStrokePanel() : window_(std::make_unique<StrokePanelWindow>()) {}

void QtStrokePanel::layout(const StrokePanelLayout& layout) {
  window_->setLayout(layout);
}

void QtStrokePanel::setFrame(Rect frame) {
  const QRectF qt = toQt(frame, QtScreens::primaryGeometry());
  // The Qt rectangle is rounded to whole pixels, and each side is kept at least 1.
  window_->setToolkitGeometry(QRect(static_cast<int>(std::lround(qt.x())),
                                    static_cast<int>(std::lround(qt.y())),
                                    std::max(1, static_cast<int>(std::lround(qt.width()))),
                                    std::max(1, static_cast<int>(std::lround(qt.height())))));
}

void QtStrokePanel::setOrigin(Point origin) {
  window_->moveToToolkitOrigin(origin);
}

void QtStrokePanel::setOpacity(double opacity) {
  // Opacity is clamped to 0–1 before Qt sees it.
  window_->setWindowOpacity(std::clamp(opacity, 0.0, 1.0));
}

void QtStrokePanel::orderFrontRegardless() {
  window_->orderFront();
}

void QtStrokePanel::orderOut() {
  window_->orderOut();
}

bool QtStrokePanel::isVisible() const {
  return window_->isVisible();
}

bool QtStrokePanel::isOnScreen() const {
  // On screen means shown, with a native window that is exposed.
  return window_->isExposed();
}

// Not handled by the window manager, the panel is on every workspace.
bool QtStrokePanel::isOnActiveSpace() const {
  return window_->isVisible();
}

void QtStrokePanel::setStrokePath(const PanelPath& path) {
  window_->setPath(path);
}

void QtStrokePanel::setLabelText(const std::string& text) {
  window_->setLabel(QString::fromStdString(text));
}

void QtStrokePanel::setLabelColour(PanelColour colour) {
  window_->setLabelColour(colour);
}

// --- QtBadgePanel ---

QtBadgePanel::QtBadgePanel() : window_(std::make_unique<BadgeWindow>()) {}

void QtBadgePanel::setImage(Image image) {
  window_->setImage(image);
}

void QtBadgePanel::setOrigin(Point origin) {
  window_->moveToToolkitOrigin(origin);
}

void QtBadgePanel::orderFrontRegardless() {
  window_->orderFront();
}

void QtBadgePanel::orderOut() {
  window_->orderOut();
}

bool QtBadgePanel::isVisible() const {
  return window_->isVisible();
}

// --- QtPanels ---

std::unique_ptr<StrokePanel> QtPanels::makeStrokePanel() {
  // Each call makes a new panel with its own window.
  return std::make_unique<QtStrokePanel>();
}

std::unique_ptr<BadgePanel> QtPanels::makeBadgePanel() {
  return std::make_unique<QtBadgePanel>();
}

}  // namespace vt
