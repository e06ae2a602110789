#include "platform/posix/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

PrivateFile::~PrivateFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PrivateFile::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
  if (fd_ < 0) return false;
  // A file that was already there keeps its mode through open; only a regular file is ours to
  // narrow (a named pipe or /dev/stdout the user chose stays as it is).
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0 &&
      ::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool PrivateFile::write(const std::string& bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace vt
