#include "platform/posix/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

bool readToEnd(int fd, std::string& into) {
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> readWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  const bool complete = readToEnd(fd, content);
  ::close(fd);
  if (!complete) return std::nullopt;
  return content;
}

}  // namespace vt
