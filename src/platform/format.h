#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vt {

// printf-style formatting into a std::string, for the log and interface texts whose formats
// ("%.0f", "%.2f", "%%") are fixed by the behaviour. Text arguments are passed as C strings.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline std::string
formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
  }
  va_end(args);
  return text;
}

}  // namespace vt
