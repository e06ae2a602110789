#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

#include "platform/geometry.h"

namespace vt {

// Qt places the virtual desktop with y growing down from its top-left corner; the toolkit space
// the logic speaks has its origin at the bottom-left of the primary screen and y growing up.
// `primary` is the primary screen's geometry in Qt's coordinates.
inline double flipY(const QRect& primary) {
  return primary.y() + primary.height();
}

inline Point toToolkit(QPointF p, const QRect& primary) {
  return {p.x() - primary.x(), flipY(primary) - p.y()};
}

inline Rect toToolkit(const QRectF& r, const QRect& primary) {
  return {{r.x() - primary.x(), flipY(primary) - (r.y() + r.height())}, {r.width(), r.height()}};
}

inline QPointF toQt(Point p, const QRect& primary) {
  return {p.x + primary.x(), flipY(primary) - p.y};
}

// The Qt rectangle of a toolkit rectangle: its origin is the bottom-left corner, Qt's the top-left.
inline QRectF toQt(const Rect& r, const QRect& primary) {
  return {r.origin.x + primary.x(), flipY(primary) - (r.origin.y + r.size.height), r.size.width,
          r.size.height};
}

}  // namespace vt
