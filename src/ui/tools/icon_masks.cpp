// Renders the program's icon, drawn in one ink colour in an SVG, to coverage masks (one byte per
// pixel: how much of the pixel the ink covers) at the sizes the program shows it, and writes them
// as a C++ source. The program inks the masks in whatever colour the panel needs, so it draws the
// same picture without parsing or rendering SVG while it runs.
//
//   velkin_icon_masks ICON.svg OUTPUT.cpp
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

#include "ui/tools/svg_render.h"

namespace {

// The sizes of the program's icon set (tray and window icons); others are scaled from these.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velkin_icon_masks ICON.svg OUTPUT.cpp\n", stderr);
    return 2;
  }
  QFile svg(QFile::decodeName(argv[1]));
  if (!svg.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "velkin_icon_masks: cannot read %s\n", argv[1]);
    return 1;
  }
  QSvgRenderer renderer(svg.readAll());
  if (!renderer.isValid()) {
    std::fprintf(stderr, "velkin_icon_masks: %s is not a picture Qt Svg can draw\n", argv[1]);
    return 1;
  }

  QByteArray out;
  out += "// Written by velkin_icon_masks from the icon's SVG when the program is built.\n";
  out += "#include \"ui/app_icon_masks.h\"\n\nnamespace vt {\nnamespace {\n\n";
  for (int size : kSizes) {
    const QImage image = vt::renderedSvg(renderer, size);
    out += "constexpr unsigned char kCoverage" + QByteArray::number(size) + "[] = {";
    for (int y = 0; y < size; ++y) {
      out += "\n   ";
      for (int x = 0; x < size; ++x)
        out += ' ' + QByteArray::number(qAlpha(image.pixel(x, y))) + ',';
    }
    out += "\n};\n\n";
  }
  out += "constexpr IconMask kMasks[] = {\n";
  for (int size : kSizes)
    out += "    {" + QByteArray::number(size) + ", kCoverage" + QByteArray::number(size) + "},\n";
  out +=
      "};\n\n}  // namespace\n\nstd::span<const IconMask> appIconMasks() {\n  return "
      "kMasks;\n}\n\n}  // namespace vt\n";

  QSaveFile file(QFile::decodeName(argv[2]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "velkin_icon_masks: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
