#include "ui/app_icon.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// The picture lives in this static library's resources, which the linker keeps only when they
// are asked for by name.
static void loadResources() {
  Q_INIT_RESOURCE(velkin_ui);
}

namespace vt {
namespace {

constexpr double kDimmedOpacity = 0.35;

QByteArray inkedSvg(const QColor& ink) {
  static const bool loaded = (loadResources(), true);
  (void)loaded;
  QFile file(QStringLiteral(":/velkin/hand-draw.svg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray svg = file.readAll();
  svg.replace("#000000", ink.name(QColor::HexRgb).toLatin1());
  return svg;
}

}  // namespace

QPixmap plainIconPixmap(int size, const QColor& ink) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  QPainterPath stroke(QPointF(4 * s, 26 * s));
  stroke.cubicTo(8 * s, 14 * s, 14 * s, 30 * s, 20 * s, 14 * s);
  painter.setPen(QPen(ink, 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(stroke);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(QPointF(23 * s, 9 * s), 5 * s, 5 * s);
  return pixmap;
}

QPixmap appIconPixmap(int size, const QColor& ink, bool dimmed) {
  QPixmap drawn(size, size);
  drawn.fill(Qt::transparent);
  QSvgRenderer renderer(inkedSvg(ink));
  if (renderer.isValid()) {
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
  } else {
    drawn = plainIconPixmap(size, ink);
  }
  if (!dimmed) return drawn;
  QPixmap faded(size, size);
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(kDimmedOpacity);
  painter.drawPixmap(0, 0, drawn);
  return faded;
}

QIcon appIcon(const QColor& ink, bool dimmed) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(appIconPixmap(size, ink, dimmed));
  return icon;
}

}  // namespace vt
