#include "app/session_file.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "touch/evemu_reader.h"

namespace vt {
namespace {

std::optional<std::string> readAll(const std::string& path) {
  std::ostringstream content;
  if (path == "-") {
    content << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    content << in.rdbuf();
  }
  return content.str();
}

}  // namespace

std::string describe(const ParseError& error) {
  std::string words;
  if (error.line > 0) words = "line " + std::to_string(error.line) + ": ";
  return words + error.message;
}

std::variant<std::vector<RecordedEvent>, std::string> readSessionFile(const SessionFile& file) {
  const std::optional<std::string> text = readAll(file.path);
  if (!text) return "cannot read " + file.path;
  std::optional<std::string> device;
  if (file.devicePath) {
    device = readAll(*file.devicePath);
    if (!device) return "cannot read " + *file.devicePath;
  }
  auto events = file.evemu
                    ? readTouchpadRecording(
                          *text, device ? std::optional<std::string_view>(*device) : std::nullopt)
                    : readRecording(*text, file.reading);
  if (!events.ok()) return describe(events.error());
  return std::move(events).value();
}

}  // namespace vt
