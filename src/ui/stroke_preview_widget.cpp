/*
 * Animates a StrokePreview and shows it in a small popover beside a letter field.
 * StrokePreviewWidget asks the preview for the frame at the current time and paints the whole path
 * as a faint track, the part up to the pen index in the accent colour, a green start dot and a red
 * pen dot. A timer repaints once per display frame while the widget is shown and not frozen.
 * PreviewPopover stacks that widget over a caption in a frameless window that takes no focus or
 * input, draws a rounded box with an arrow on its left, and places the arrow's tip at the anchor's
 * right edge, centred on it vertically.
 */
#include "ui/stroke_preview_widget.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/qt/x11_desktop.h"
#include "ui/settings_style.h"

namespace vt {
namespace {

// The popover's left margin and its shape both add this width, leaving room for the arrow.
constexpr int kArrow = 8;  // how far the popover's arrow reaches out to the field

// Joins points 0 through last, clamped to the vector; a single point gives a path with only a
// moveTo.
QPainterPath polyline(const std::vector<Point>& points, std::size_t last) {
  QPainterPath path;
  if (points.empty()) return path;
  path.moveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i <= last && i < points.size(); ++i)
    path.lineTo(points[i].x, points[i].y);
  return path;
}

}  // namespace

StrokePreviewWidget::StrokePreviewWidget(QWidget* parent) : QWidget(parent) {
  const int side = static_cast<int>(preview::kAreaSize);
  setFixedSize(side, side);
  // Every display frame: the screen's rate when known.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A reported rate of 1 Hz or less counts as unknown; at 60 Hz the interval is 1000 / 60 = 16 ms,
  // and max keeps very high rates from giving 0.
  const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
  frames_.setTimerType(Qt::PreciseTimer);
  frames_.setInterval(std::max(1, static_cast<int>(1000 / rate)));
  connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  clock_.start();
}

void StrokePreviewWidget::setPreview(const StrokePreview& preview) {
  preview_ = preview;
  update();
}

// frozen_ stays set for good, so showEvent no longer restarts the timer.
void StrokePreviewWidget::freezeAt(double seconds) {
  frozen_ = seconds;
  frames_.stop();
  update();
}

void StrokePreviewWidget::showEvent(QShowEvent*) {
  if (!frozen_) frames_.start();
}

void StrokePreviewWidget::hideEvent(QHideEvent*) {
  frames_.stop();
}

void StrokePreviewWidget::paintEvent(QPaintEvent*) {
  // Running time is seconds since construction, as measured by clock_.
  const double now = frozen_ ? *frozen_ : static_cast<double>(clock_.nsecsElapsed()) / 1e9;
  const PreviewFrame frame = preview_.frame({double(width()), double(height())}, now);
  // With fewer than two points nothing is painted, not even the dots.
  if (frame.points.size() < 2) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  const auto line = [](const QColor& colour) {
    return QPen(colour, preview::kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  };
  painter.setPen(line(look::ink(palette(), preview::kTrackOpacity)));
  painter.drawPath(polyline(frame.points, frame.points.size() - 1));
  painter.setPen(line(look::accent(palette())));
  painter.drawPath(polyline(frame.points, frame.pen));

  painter.setPen(Qt::NoPen);
  const Point start = frame.points.front();
  painter.setBrush(QColor(0x34, 0xc7, 0x59));
  painter.drawEllipse(QPointF(start.x, start.y), preview::kStartDot / 2, preview::kStartDot / 2);
  // The pen index is clamped so a pen past the last point draws at the end.
  const Point pen = frame.points[std::min(frame.pen, frame.points.size() - 1)];
  QColor red(0xff, 0x3b, 0x30);
  red.setAlphaF(static_cast<float>(preview::kPenOpacity));
  painter.setBrush(red);
  painter.drawEllipse(QPointF(pen.x, pen.y), preview::kPenDot / 2, preview::kPenDot / 2);
}

PreviewPopover::PreviewPopover() {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12 + kArrow, 12, 12, 12);
  column->setSpacing(6);
  drawing_ = new StrokePreviewWidget(this);
  caption_ = look::label({}, 11, QFont::Normal, Tone::secondary, this);
  caption_->setAlignment(Qt::AlignHCenter);
  column->addWidget(drawing_, 0, Qt::AlignHCenter);
  column->addWidget(caption_);
}

void PreviewPopover::showBeside(QWidget& anchor, const StrokePreview& preview) {
  drawing_->setPreview(preview);
  caption_->setText(look::qs(preview.caption()));
  // The size is settled before the mask and the position are taken from it.
  adjustSize();
  // Without a compositing manager the see-through corners would show black.
  if (x11::compositingManagerRunning())
    clearMask();
  else
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
  // The anchor's right-edge midpoint in global coordinates; the popover's left edge, the arrow's
  // tip, goes there.
  const QPoint edge = anchor.mapToGlobal(QPoint(anchor.width(), anchor.height() / 2));
  move(edge.x(), edge.y() - height() / 2);
  show();
  raise();
}

QPainterPath PreviewPopover::shape() const {
  QPainterPath shape;
  // Half-pixel insets put the 1-pixel outline on pixel centres; the body starts kArrow to the
  // right of the left edge.
  const QRectF body = QRectF(rect()).adjusted(kArrow + 0.5, 0.5, -0.5, -0.5);
  shape.addRoundedRect(body, 10, 10);
  QPainterPath arrow;
  const double mid = height() / 2.0;
  // The arrow's base lies 1 pixel inside the body so the union has no seam; with kArrow 8 the
  // arrow is 16 pixels tall.
  arrow.moveTo(body.left() + 1, mid - kArrow);
  arrow.lineTo(0.5, mid);
  arrow.lineTo(body.left() + 1, mid + kArrow);
  arrow.closeSubpath();
  return shape.united(arrow);
}

void PreviewPopover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = shape();
  painter.setPen(QPen(look::ink(palette(), 0.15), 1));
  painter.setBrush(palette().color(QPalette::Window));
  painter.drawPath(outline);
}

}  // namespace vt
