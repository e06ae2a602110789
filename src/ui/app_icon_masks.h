#pragma once

#include <span>

namespace vt {

// The program's icon at one size, as coverage: size x size bytes, row by row, each how much of
// that pixel the ink covers (0 none, 255 all).
struct IconMask {
  int size;
  const unsigned char* coverage;
};

// The icon's masks, smallest first, rendered from its SVG when the program is built.
std::span<const IconMask> appIconMasks();

}  // namespace vt
