#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace vt {

// An SVG drawn by Qt Svg at size x size on a transparent ground, anti-aliased: the picture the
// icon's masks are made from (at build time) and compared with (in tests).
inline QImage renderedSvg(QSvgRenderer& renderer, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return image;
}

}  // namespace vt
