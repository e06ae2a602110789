#pragma once

#include <optional>
#include <string>

namespace vt {

// Everything in the file at `path` (opened close-on-exec), or nothing when it cannot be opened
// or read. Plain read(2) calls: no stream, so no locale is built for it (a program that never
// makes a C++ stream never pays for the standard library's locale tables).
std::optional<std::string> readWholeFile(const std::string& path);

// Appends to `into` everything left to read from an open descriptor, until its end; false when
// a read failed (what was read until then stays appended).
bool readToEnd(int fd, std::string& into);

}  // namespace vt
