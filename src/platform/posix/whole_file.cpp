#include "platform/posix/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

bool readToEnd(int fd, std::string& into, std::uint64_t maxBytes) {
  char buffer[16384];
  std::uint64_t taken = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    taken += static_cast<std::uint64_t>(got);
    if (taken > maxBytes) return false;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> readWholeFile(const std::string& path, const ReadLimit& limit) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  if (!limit.followLinks) flags |= O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  struct stat info {};
  // The size is only a first answer (files in /proc report 0, and a file may grow while it is
  // read): the reading itself stops past the limit.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= limit.maxBytes) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    if (readToEnd(fd, bytes, limit.maxBytes)) content = std::move(bytes);
  }
  ::close(fd);
  return content;
}

}  // namespace vt
