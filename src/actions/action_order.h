#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace vt {

// Where a binding's letter goes in the bindings list: single letters first, alphabetically, an
// upper-case letter before its lower-case twin; then every other name; then the six direction
// names in the fixed order "Up", "Down", "Left", "Right", "/Up", "/Down".
struct ActionOrderKey {
  int group = 0;
  std::string name;  // lower case; empty for direction names
  int rank = 0;      // upper case first, or a direction's position
  auto operator<=>(const ActionOrderKey&) const = default;
};

ActionOrderKey actionOrderKey(std::string_view letter);

}  // namespace vt
