#include "platform/qt/qt_panels.h"

#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <cmath>

#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_screens.h"
#include "platform/qt/x11_desktop.h"

namespace vt {
namespace {

// How strongly the system roles draw over the window colour: a hairline separator and the faint
// text of a tertiary label.
constexpr double kSeparatorStrength = 0.15;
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
  const QPointF normal(-d.y(), d.x());
  const QPointF base = tip - d * length;
  painter.drawPolygon(QPolygonF{tip, base + normal * halfWidth, base - normal * halfWidth});
}

// A line from `from` to `to` ending in an arrowhead.
void arrow(QPainter& painter, QPointF from, QPointF to, double head) {
  const QPointF delta = to - from;
  const double length = std::hypot(delta.x(), delta.y());
  if (length <= 0) return;
  const QPointF d = delta / length;
  painter.drawLine(from, to - d * (head * 0.8));
  arrowHead(painter, to, d, head, head * 0.75);
}

}  // namespace

QColor resolve(const PanelColour& colour, const QPalette& palette) {
  switch (colour.role) {
    case PanelColour::Role::fixed:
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
  return palette.color(QPalette::WindowText);
}

// --- FloatingWindow ---

FloatingWindow::FloatingWindow() {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                 Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
}

void FloatingWindow::moveToToolkitOrigin(Point origin) {
  const QPointF topLeft =
      toQt(Rect{origin, {double(width()), double(height())}}, QtScreens::primaryGeometry())
          .topLeft();
  move(static_cast<int>(std::lround(topLeft.x())), static_cast<int>(std::lround(topLeft.y())));
  if (isVisible()) raise();
}

void FloatingWindow::orderFront() {
  show();
  raise();
}

void FloatingWindow::showEvent(QShowEvent* event) {
  applyShape();
  QWidget::showEvent(event);
}

void FloatingWindow::applyShape() {
  if (x11::compositingManagerRunning())
    clearMask();
  else
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
}

bool FloatingWindow::isExposed() const {
  return isVisible() && windowHandle() && windowHandle()->isExposed();
}

// --- StrokePanelWindow ---

StrokePanelWindow::StrokePanelWindow() {
  resize(1, 1);
}

void StrokePanelWindow::setLayout(const StrokePanelLayout& layout) {
  layout_ = layout;
  const int side = std::max(1, static_cast<int>(std::lround(layout.side)));
  resize(side, side);
  if (isVisible()) applyShape();
  update();
}

void StrokePanelWindow::setPath(const PanelPath& path) {
  QPainterPath drawn;
  for (const PathElement& element : path) {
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
  path_ = drawn;
  update();
}

void StrokePanelWindow::setLabel(const QString& text) {
  label_ = text;
  update();
}

void StrokePanelWindow::setLabelColour(const PanelColour& colour) {
  labelColour_ = colour;
  labelColourSet_ = true;
  update();
}

QPainterPath StrokePanelWindow::shape() const {
  // The box, in widget coordinates (its rectangle flipped from panel coordinates).
  const Rect& b = layout_.box;
  QPainterPath box;
  box.addRoundedRect(
      QRectF(b.origin.x, height() - (b.origin.y + b.size.height), b.size.width, b.size.height),
      layout_.boxCornerRadius, layout_.boxCornerRadius);
  return box;
}

void StrokePanelWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();

  // Panel coordinates grow upwards, like the stroke's.
  painter.save();
  painter.translate(0, height());
  painter.scale(1, -1);
  const double border = layout_.boxBorderWidth;
  // The border lies inside the box, as a layer draws it.
  const QRectF box = rectOf(layout_.box).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  const double radius = std::max(0.0, layout_.boxCornerRadius - border / 2);
  QPainterPath rounded;
  rounded.addRoundedRect(box, radius, radius);
  painter.fillPath(rounded, resolve(layout_.boxBackground, colours));
  if (border > 0) {
    painter.setPen(QPen(resolve(layout_.boxBorder, colours), border));
    painter.drawPath(rounded);
  }
  if (!path_.isEmpty() && layout_.lineWidth > 0) {
    painter.setPen(QPen(resolve(layout_.line, colours), layout_.lineWidth, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path_);
  }
  painter.restore();

  if (label_.isEmpty()) return;
  const Rect& l = layout_.label;
  const QRectF labelRect(l.origin.x, height() - (l.origin.y + l.size.height), l.size.width,
                         l.size.height);
  QFont font = this->font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout_.labelFontSize))));
  font.setWeight(QFont::DemiBold);
  painter.setFont(font);
  painter.setPen(labelColourSet_ ? resolve(labelColour_, colours)
                                 : colours.color(QPalette::WindowText));
  painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, label_);
}

// --- BadgeWindow ---

void drawBadge(QPainter& painter, double side, BadgePanel::Image image) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = side / BadgePanel::kSide;
  painter.scale(scale, scale);
  // The disc: inset 2 from the edges, white, with a thin dark outline (drawn inside it).
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6f), 1));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(2.5, 2.5, BadgePanel::kSide - 5, BadgePanel::kSide - 5));

  painter.restore();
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
    for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
      arrow(painter, centre, centre + d * reach, 3.5);
  } else {
    const double reach = 5.2;
    arrow(painter, centre, centre + QPointF(reach, reach), 4);
    arrow(painter, centre, centre - QPointF(reach, reach), 4);
  }
  painter.restore();
}

BadgeWindow::BadgeWindow() {
  const int side = static_cast<int>(BadgePanel::kSide);
  resize(side, side);
}

void BadgeWindow::setImage(BadgePanel::Image image) {
  if (image_ == image) return;
  image_ = image;
  update();
}

QPainterPath BadgeWindow::shape() const {
  QPainterPath disc;
  disc.addEllipse(QRectF(2, 2, width() - 4, height() - 4));
  return disc;
}

void BadgeWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawBadge(painter, width(), image_);
}

// --- QtStrokePanel ---

QtStrokePanel::QtStrokePanel() : window_(std::make_unique<StrokePanelWindow>()) {}

void QtStrokePanel::layout(const StrokePanelLayout& layout) {
  window_->setLayout(layout);
}

void QtStrokePanel::setFrame(Rect frame) {
  const QRectF qt = toQt(frame, QtScreens::primaryGeometry());
  window_->setGeometry(QRect(static_cast<int>(std::lround(qt.x())),
                             static_cast<int>(std::lround(qt.y())),
                             std::max(1, static_cast<int>(std::lround(qt.width()))),
                             std::max(1, static_cast<int>(std::lround(qt.height())))));
}

void QtStrokePanel::setOrigin(Point origin) {
  window_->moveToToolkitOrigin(origin);
}

void QtStrokePanel::setOpacity(double opacity) {
  window_->setWindowOpacity(std::clamp(opacity, 0.0, 1.0));
}

void QtStrokePanel::orderFrontRegardless() {
  window_->orderFront();
}

void QtStrokePanel::orderOut() {
  window_->hide();
}

bool QtStrokePanel::isVisible() const {
  return window_->isVisible();
}

bool QtStrokePanel::isOnScreen() const {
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
  window_->hide();
}

bool QtBadgePanel::isVisible() const {
  return window_->isVisible();
}

// --- QtPanels ---

std::unique_ptr<StrokePanel> QtPanels::makeStrokePanel() {
  return std::make_unique<QtStrokePanel>();
}

std::unique_ptr<BadgePanel> QtPanels::makeBadgePanel() {
  return std::make_unique<QtBadgePanel>();
}

}  // namespace vt
