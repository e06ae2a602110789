// Reads an arbitrary text as a recorded session (JSON lines) and checks that a recording
// written from what was read reads back as the same events.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "touch/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vt::ParseResult<std::vector<vt::RecordedEvent>> events = vt::readRecording(text);
  if (!events) {
    FUZZ_CHECK(!events.error().message.empty());
    return 0;
  }
  const std::string written = vt::writeRecording(*events);
  const vt::ParseResult<std::vector<vt::RecordedEvent>> reread = vt::readRecording(written);
  FUZZ_CHECK(reread.ok());
  FUZZ_CHECK(*reread == *events);
  return 0;
}
