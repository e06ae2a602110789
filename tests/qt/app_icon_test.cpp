#include "ui/app_icon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdlib>

#include "ui/tools/svg_render.h"

namespace vt {
namespace {

// The picture as the SVG itself draws it in `ink`: what the program's icon must look like.
QImage fromSvg(int size, const QColor& ink) {
  QFile file(QStringLiteral(VELKIN_ICON_SVG));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << VELKIN_ICON_SVG;
  QByteArray svg = file.readAll();
  svg.replace("#000000", ink.name(QColor::HexRgb).toLatin1());
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  return renderedSvg(renderer, size);
}

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  return largest;
}

// Drawn from the masks made while building, in any ink and at every size the program asks for,
// the icon is the SVG's picture (rounding aside).
TEST(AppIcon, IsTheSvgsPictureInAnyInk) {
  const QColor inks[] = {Qt::black, Qt::white, QColor(0x30, 0x70, 0xC0)};
  for (const QColor& ink : inks) {
    for (int size : {16, 22, 24, 32, 48, 64}) {
      const QImage drawn =
          appIconPixmap(size, ink).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      ASSERT_EQ(drawn.size(), QSize(size, size));
      const QImage expected = fromSvg(size, ink);
      EXPECT_LE(largestDifference(drawn, expected), 2) << qPrintable(ink.name()) << " at " << size;
    }
  }
  // Dimmed, every pixel is the bright one at a third of its strength.
  const QImage bright = appIconPixmap(32, Qt::white).toImage();
  const QImage dimmed = appIconPixmap(32, Qt::white, true).toImage();
  int largest = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      largest = std::max(largest, std::abs(qAlpha(dimmed.pixel(x, y)) -
                                           qRound(0.35 * qAlpha(bright.pixel(x, y)))));
  EXPECT_LE(largest, 1);
  // A size without a mask of its own is scaled from a larger one: the same picture, softer.
  const QImage between = appIconPixmap(40, Qt::black).toImage();
  ASSERT_EQ(between.size(), QSize(40, 40));
  EXPECT_LE(largestDifference(between.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                              fromSvg(40, Qt::black)),
            96);
}

}  // namespace
}  // namespace vt
