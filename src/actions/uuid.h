#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// A 128-bit identifier in its standard text form: 36 characters, upper-case hexadecimal in
// groups of 8-4-4-4-12 separated by hyphens.
class Uuid {
 public:
  // A new random (version 4) identifier.
  static Uuid random();
  // Reads the 36-character form; hexadecimal digits of either case. Anything else is none.
  static std::optional<Uuid> parse(std::string_view text);

  std::string string() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  bool operator==(const Uuid&) const = default;
  auto operator<=>(const Uuid&) const = default;

 private:
  Uuid() = default;
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace vt
