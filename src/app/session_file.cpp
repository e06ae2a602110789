#include "app/session_file.h"

#include <cstdio>
#include <memory>

#include "touch/evemu_reader.h"

namespace vt {
namespace {

// C streams rather than C++ ones: a C++ stream in this file would build the standard library's
// locale tables in every program that links it, the desktop program at rest included.
std::optional<std::string> readAll(std::FILE* in) {
  std::string content;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, got);
  if (std::ferror(in)) return std::nullopt;
  return content;
}

std::optional<std::string> readAll(const std::string& path) {
  if (path == "-") return readAll(stdin);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  return readAll(in.get());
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
