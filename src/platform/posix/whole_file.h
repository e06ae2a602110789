#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/files.h"

namespace vt {

// Everything in the regular file at `path`, or nothing when it cannot be opened or read, is not
// a regular file (checked on the opened descriptor, so a FIFO or a device is refused before any
// read could wait on it) or holds more than `limit` allows. Opened close-on-exec and without
// waiting; a link is followed only when `limit` says so. Plain read(2) calls: no stream, so no
// locale is built for it (a program that never makes a C++ stream never pays for the standard
// library's locale tables).
std::optional<std::string> readWholeFile(const std::string& path, const ReadLimit& limit);

// Appends to `into` everything left to read from an open descriptor, until its end; false when
// a read failed or more than `maxBytes` came (what was read until then stays appended).
bool readToEnd(int fd, std::string& into,
               std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace vt
