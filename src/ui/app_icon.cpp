#include "ui/app_icon.h"

#include <QImage>
#include <QRgb>
#include <cstddef>

#include "ui/app_icon_masks.h"

namespace vt {
namespace {

constexpr double kDimmedOpacity = 0.35;

// The picture at `size` in `ink` (made opaque: the SVG's ink has no transparency) at `strength`:
// the mask of that size inked pixel by pixel, or the next larger one scaled down (the largest
// scaled up beyond it). Drawn without a painter, so showing the icon at start takes little of the
// toolkit's drawing code.
QPixmap inked(int size, const QColor& ink, double strength) {
  const std::span<const IconMask> masks = appIconMasks();
  const IconMask* mask = &masks.back();
  for (const IconMask& candidate : masks) {
    if (candidate.size >= size) {
      mask = &candidate;
      break;
    }
  }
  QImage image(mask->size, mask->size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < mask->size; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const unsigned char* coverage = mask->coverage + static_cast<std::ptrdiff_t>(y) * mask->size;
    for (int x = 0; x < mask->size; ++x)
      row[x] =
          qPremultiply(qRgba(ink.red(), ink.green(), ink.blue(), qRound(coverage[x] * strength)));
  }
  if (mask->size != size)
    image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QPixmap::fromImage(std::move(image));
}

}  // namespace

QPixmap appIconPixmap(int size, const QColor& ink, bool dimmed) {
  return inked(size, ink, dimmed ? kDimmedOpacity : 1.0);
}

QIcon appIcon(const QColor& ink, bool dimmed) {
  QIcon icon;
  for (const IconMask& mask : appIconMasks()) icon.addPixmap(appIconPixmap(mask.size, ink, dimmed));
  return icon;
}

}  // namespace vt
