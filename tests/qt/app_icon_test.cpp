#include "ui/app_icon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// WCAG's relative luminance of an opaque colour.
double luminance(QRgb colour) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
         0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
  // By value: minmax of two temporaries hands back references to them.
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The launcher's icon (menus, docks, the autostart list: wherever the desktop draws it, on a
// ground the program does not know) must stand out on light and dark backgrounds alike: nearly
// all of its outline differs from the ground at least 3:1, the contrast asked of graphics.
TEST(LauncherIcon, StandsOutOnLightAndDarkBackgrounds) {
  QSvgRenderer renderer(QStringLiteral(VELKIN_LAUNCHER_ICON_SVG));
  ASSERT_TRUE(renderer.isValid()) << VELKIN_LAUNCHER_ICON_SVG;
  const QColor grounds[] = {Qt::black, QColor(0x2b, 0x2b, 0x2b), QColor(0x31, 0x36, 0x3b),
                            QColor(0xef, 0xf0, 0xf1), Qt::white};
  for (int size : {24, 48}) {
    const QImage icon = renderedSvg(renderer, size);
    // The outline: pixels the icon covers (all but its soft edge) next to one it leaves.
    auto covered = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < size && y < size && qAlpha(icon.pixel(x, y)) >= 230;
    };
    std::vector<QPoint> outline;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (covered(x, y) &&
            !(covered(x - 1, y) && covered(x + 1, y) && covered(x, y - 1) && covered(x, y + 1)))
          outline.emplace_back(x, y);
    ASSERT_GT(outline.size(), static_cast<std::size_t>(size)) << "hardly anything drawn";
    for (const QColor& ground : grounds) {
      QImage shown(size, size, QImage::Format_RGB32);
      shown.fill(ground);
      QPainter(&shown).drawImage(0, 0, icon);
      const auto standingOut = std::count_if(outline.begin(), outline.end(), [&](QPoint p) {
        return contrast(shown.pixel(p), ground.rgb()) >= 3.0;
      });
      EXPECT_GE(standingOut * 10, static_cast<long>(outline.size()) * 9)
          << standingOut << " of " << outline.size() << " outline pixels stand out on "
          << qPrintable(ground.name()) << " at " << size;
    }
  }
}

}  // namespace
}  // namespace vt
