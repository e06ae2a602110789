// Reads an arbitrary text as a desktop entry, as found in the applications folders any installed
// package or the user may write to, and turns its Exec line into the argument list the program
// would start. The same text is also quoted as one Exec argument and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/linux/desktop_entry.h"

namespace {

// A file name that looks like an option: it must never reach the program as one.
const std::string kTarget = "-rf target";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)vt::parseKeyFile(text);
  (void)vt::splitList(text);

  if (const std::optional<vt::DesktopEntry> entry = vt::DesktopEntry::parse(text)) {
    const vt::ExecFields fields{entry->icon, entry->name, "/usr/share/applications/x.desktop"};
    if (const auto arguments = vt::execArguments(entry->exec, kTarget, fields)) {
      // A program by bare name (looked up on PATH) or by full path, never a relative one.
      const std::string& program = arguments->front();
      FUZZ_CHECK(!program.empty());
      FUZZ_CHECK(program.front() == '/' || program.find('/') == std::string::npos);
      const bool written = entry->exec.find(kTarget) != std::string::npos ||
                           entry->name.find(kTarget) != std::string::npos ||
                           entry->icon.find(kTarget) != std::string::npos;
      if (!written)
        FUZZ_CHECK(std::find(arguments->begin(), arguments->end(), kTarget) == arguments->end());
    }
  }

  // Any text a quoted argument can hold arrives as exactly that one argument.
  const std::string argument(text);
  if (const std::optional<std::string> quoted = vt::quotedExecArgument(argument)) {
    const auto entry =
        vt::DesktopEntry::parse("[Desktop Entry]\nExec=/usr/bin/program " + *quoted + "\n");
    FUZZ_CHECK(entry.has_value());
    const auto arguments = vt::execArguments(entry->exec, std::nullopt, {});
    FUZZ_CHECK(arguments && *arguments == (std::vector<std::string>{"/usr/bin/program", argument}));
  }
  return 0;
}
