// Reads an arbitrary text as an application's desktop entry, as found in the applications
// folders any installed package or the user may write to.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/linux/desktop_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<vt::DesktopEntry> entry = vt::parseDesktopEntry(text);
  if (entry) FUZZ_CHECK(!entry->name.empty() && entry->path.empty() && entry->fileId.empty());
  return 0;
}
