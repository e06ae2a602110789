/*
 * Helpers that derive the settings window's colours and fonts from the application palette and
 * font, plus three small custom-drawn widgets: a labelled switch, a row of progress dots and an
 * accent-tinted panel. Labels get their tone colour copied into their own palette when it is set,
 * so they keep it until setTone runs again. The painted widgets read their palette on every paint
 * instead.
 */
#include "ui/settings_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

namespace vt::look {
namespace {

// Opacities of the secondary and tertiary tones: window text at 55% and at 30%.
constexpr double kSecondary = 0.55;
constexpr double kTertiary = 0.3;

// Draws a 3 px round-capped horizontal bar across a transparent 32 px square, with a vertical bar
// added for plus, in the application's window text colour at the time of the call.
QIcon strokeIcon(bool plus) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(
      QPen(QApplication::palette().color(QPalette::WindowText), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 16), QPointF(24, 16));
  if (plus) painter.drawLine(QPointF(16, 8), QPointF(16, 24));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QColor ink(const QPalette& palette, double opacity) {
  QColor colour = palette.color(QPalette::WindowText);
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

QColor accent(const QPalette& palette, double opacity) {
  QColor colour = palette.color(QPalette::Highlight);
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

QColor tone(Tone tone, const QPalette& palette) {
  switch (tone) {
    case Tone::primary:
      return palette.color(QPalette::WindowText);
    case Tone::secondary:
      return ink(palette, kSecondary);
    case Tone::tertiary:
      return ink(palette, kTertiary);
    case Tone::accent:
      return accent(palette);
  }
  // Reached only for a value outside the four cases, which then gets plain window text.
  return palette.color(QPalette::WindowText);
}

QFont font(int size, QFont::Weight weight) {
  QFont font = QApplication::font();
  // A pixel size replaces the application font's point size, so the number given is used directly
  // as pixels.
  font.setPixelSize(size);
  font.setWeight(weight);
  return font;
}

QLabel* label(const QString& text, int size, QFont::Weight weight, Tone colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font(size, weight));
  setTone(*label, colour);
  return label;
}

// The colour comes from the application palette rather than the label's own, and only the label's
// WindowText role changes.
void setTone(QLabel& label, Tone colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, tone(colour, QApplication::palette()));
  label.setPalette(palette);
}

void setToneText(QLabel& label, const ToneText& text) {
  label.setText(qs(text.text));
  setTone(label, text.tone);
}

QIcon plusIcon() {
  return strokeIcon(true);
}
QIcon minusIcon() {
  return strokeIcon(false);
}

// --- Switch ---

namespace {
constexpr int kSwitchWidth = 28;
constexpr int kSwitchHeight = 16;
constexpr int kSwitchGap = 6;
}  // namespace

Switch::Switch(const QString& text, int textSize, QWidget* parent)
    : QAbstractButton(parent), textSize_(textSize) {
  setText(text);
  setCheckable(true);
  setFont(look::font(textSize));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

// Width is text, gap and track side by side; for example text 60 px wide gives 60 + 6 + 28 = 94.
// Height is the taller of text and track, plus 2.
QSize Switch::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + kSwitchGap + kSwitchWidth,
          std::max(metrics.height(), kSwitchHeight) + 2};
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();
  // A disabled switch draws text, track and knob at 45% opacity.
  painter.setOpacity(isEnabled() ? 1.0 : 0.45);
  // The text gets everything left of the gap, and the track sits flush with the right edge.
  const QRect textArea(0, 0, width() - kSwitchWidth - kSwitchGap, height());
  painter.setPen(colours.color(QPalette::WindowText));
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());

  const QRectF track(width() - kSwitchWidth, (height() - kSwitchHeight) / 2.0, kSwitchWidth,
                     kSwitchHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? accent(colours) : ink(colours, 0.18));
  painter.drawRoundedRect(track, kSwitchHeight / 2.0, kSwitchHeight / 2.0);
  // The knob is 12 px, inset 2 px inside the 16 px track, on the right end when checked.
  const double knob = kSwitchHeight - 4;
  const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
  painter.setBrush(Qt::white);
  painter.setPen(QPen(ink(colours, 0.15), 0.5));
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
  // The focus ring is drawn 1 px outside the track at half-strength accent.
  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent(colours, 0.5), 2));
    painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kSwitchHeight / 2.0 + 1,
                            kSwitchHeight / 2.0 + 1);
  }
}

// --- Dots ---

namespace {
constexpr int kDot = 7;
constexpr int kDotSpacing = 4;
}  // namespace

Dots::Dots(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Dots::set(int filled, int count) {
  // Unchanged values return early, so repeated calls cost no relayout or repaint.
  if (filled == filled_ && count == count_) return;
  filled_ = filled;
  count_ = count;
  // The preferred width depends on count, so the layout is told to ask again.
  updateGeometry();
  update();
}

QSize Dots::sizeHint() const {
  // For example count 5 gives 5 × 7 + 4 × 4 = 51 px; a count of zero or less gives width 0.
  return {count_ > 0 ? count_ * kDot + (count_ - 1) * kDotSpacing : 0, kDot};
}

void Dots::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double top = (height() - kDot) / 2.0;
  for (int i = 0; i < count_; ++i) {
    // A filled value at or above count simply fills every dot.
    painter.setBrush(i < filled_ ? accent(palette()) : ink(palette(), 0.12));
    painter.drawEllipse(QRectF(i * (kDot + kDotSpacing), top, kDot, kDot));
  }
}

// --- TintedPanel ---

TintedPanel::TintedPanel(QWidget* parent) : QWidget(parent) {}

void TintedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The fill is the accent colour at 8%, with 8 px corners and no outline.
  painter.setBrush(accent(palette(), 0.08));
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

QAbstractButton* borderlessButton(const QString& text, int size, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setFont(font(size));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace vt::look
