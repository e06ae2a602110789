#include "platform/posix/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vt {
namespace {

std::string openFailure(int error) {
  switch (error) {
    case ELOOP:
      return "it is a symbolic link";
    case EISDIR:
      return "it is a folder";
    case ENXIO:  // a named pipe nobody reads, or a device that is not there
      return "it is not a regular file";
    default:
      return std::strerror(error);
  }
}

// Why the opened file must not be written, or nothing when it is the user's own plain file.
const char* refusal(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  if (info.st_uid != ::geteuid()) return "it belongs to another user";
  // Another name for it could be anyone's file, planted as a hard link.
  if (info.st_nlink > 1) return "it has other names (hard links)";
  return nullptr;
}

}  // namespace

PrivateFile::~PrivateFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool PrivateFile::open(const std::string& path, std::string* why) {
  if (fd_ >= 0) ::close(fd_);
  auto fail = [&](std::string reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (why) *why = std::move(reason);
    return false;
  };
  // No O_TRUNC: whatever is there is emptied only once it is known to be ours. O_NONBLOCK keeps
  // a named pipe from holding the open until someone reads it.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
               S_IRUSR | S_IWUSR);
  if (fd_ < 0) return fail(openFailure(errno));
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return fail(std::strerror(errno));
  if (const char* reason = refusal(info)) return fail(reason);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd_, 0) != 0)
    return fail(std::strerror(errno));
  // A file that was already there keeps its mode through open.
  if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR) && ::fchmod(fd_, S_IRUSR | S_IWUSR) != 0)
    return fail(std::strerror(errno));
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
