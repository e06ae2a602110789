// Reads arbitrary text as key-combination notation: reading, printing and the glyph form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "actions/shortcut.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<vt::Shortcut> shortcut = vt::Shortcut::parse(text);
  const std::optional<std::string> printed = vt::Shortcut::stringOf(text);
  (void)vt::Shortcut::pretty(text);

  // Every key that can be read has a name to print.
  FUZZ_CHECK(shortcut.has_value() == printed.has_value());
  if (!printed) return 0;
  // The printed form is normal: it reads back as the same key and prints as itself.
  const std::optional<vt::Shortcut> reread = vt::Shortcut::parse(*printed);
  FUZZ_CHECK(reread && reread->key == shortcut->key);
  FUZZ_CHECK(vt::Shortcut::stringOf(*printed) == printed);
  FUZZ_CHECK(!vt::Shortcut::pretty(*printed).empty());
  return 0;
}
