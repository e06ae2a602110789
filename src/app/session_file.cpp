#include "app/session_file.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "touch/evemu_reader.h"

namespace vt {
namespace {

// A touchpad capture is decoded whole, so it is read only up to this size (some 45 minutes of
// two fingers at a touchpad's rate); /dev/zero would otherwise be read until memory runs out.
constexpr std::size_t kMaxCaptureBytes = std::size_t{64} << 20;

// C streams rather than C++ ones: a C++ stream in this file would build the standard library's
// locale tables in every program that links it, the desktop program at rest included.
// The text of `in`, or nothing with `error` saying why.
std::optional<std::string> readAll(std::FILE* in, const std::string& path, std::size_t limit,
                                   std::string& error) {
  std::string content;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    if (got > limit - content.size()) {
      error = path + " is larger than " + std::to_string(limit >> 20) + " MiB";
      return std::nullopt;
    }
    content.append(buffer, got);
  }
  if (std::ferror(in)) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return content;
}

std::optional<std::string> readAll(const std::string& path, std::size_t limit, std::string& error) {
  if (path == "-") return readAll(stdin, path, limit, error);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  return readAll(in.get(), path, limit, error);
}

}  // namespace

std::string describe(const ParseError& error) {
  std::string words;
  if (error.line > 0) words = "line " + std::to_string(error.line) + ": ";
  return words + error.message;
}

std::variant<std::vector<RecordedEvent>, std::string> readSessionFile(const SessionFile& file) {
  std::string error;
  const std::optional<std::string> text =
      readAll(file.path, file.evemu ? kMaxCaptureBytes : SIZE_MAX, error);
  if (!text) return error;
  std::optional<std::string> device;
  if (file.devicePath) {
    device = readAll(*file.devicePath, kMaxCaptureBytes, error);
    if (!device) return error;
  }
  auto events = file.evemu
                    ? readTouchpadRecording(
                          *text, device ? std::optional<std::string_view>(*device) : std::nullopt)
                    : readRecording(*text, file.reading);
  if (!events.ok()) return describe(events.error());
  return std::move(events).value();
}

}  // namespace vt
