// Reads an arbitrary text as a recorded session (JSON lines) and checks that a recording
// written from what was read reads back as the same events, and that every line gets the same
// event or the same error from the reader made for the recorder's lines as from the general
// JSON reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "touch/recording.h"
#include "touch/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : vt::splitLines(text)) {
    const auto shaped = vt::readRecordingLine(line, 1, vt::LineReading::shapedFirst);
    const auto general = vt::readRecordingLine(line, 1, vt::LineReading::generalJson);
    FUZZ_CHECK(shaped.ok() == general.ok());
    if (shaped.ok()) {
      FUZZ_CHECK(*shaped == *general);
    } else {
      FUZZ_CHECK(shaped.error() == general.error());
    }
  }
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
