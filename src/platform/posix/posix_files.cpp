#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/posix/whole_file.h"

namespace vt {
namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// What the program writes is the user's: readable by nobody else, and never written through a
// link someone put at the path.
constexpr mode_t kOwnFileMode = 0600;
constexpr int kOwnFileFlags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;

bool writeWithFlags(const std::string& path, const std::string& bytes, int flags) {
  int fd = ::open(path.c_str(), flags | kOwnFileFlags, kOwnFileMode);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  if (::close(fd) != 0) ok = false;
  return ok;
}

std::string randomSuffix() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, engine(), 16).ptr;
  return std::string(digits, end);
}

}  // namespace

PosixFiles::PosixFiles(std::string applicationSupportFolder, std::string temporaryFolder)
    : appSupport_(std::move(applicationSupportFolder)), temporary_(std::move(temporaryFolder)) {}

bool PosixFiles::createFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  return fs::is_directory(path, error);
}

// mkdir(0700) alone is not enough: create_directories makes every folder with the umask's mode
// (0755), and a folder made before this version stays as it was, so the folder is tightened
// after, on a descriptor opened without following a link.
bool PosixFiles::createPrivateFolder(const std::string& path) {
  std::error_code error;
  const fs::path folder(path);
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), error);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
      ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
  }
  return isFolder(path);
}

bool PosixFiles::exists(const std::string& path) const {
  std::error_code error;
  return fs::exists(path, error);
}

bool PosixFiles::isFolder(const std::string& path) const {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::optional<std::uint64_t> PosixFiles::size(const std::string& path) const {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::string> PosixFiles::readWithin(const std::string& path,
                                                  const ReadLimit& limit) const {
  return readWholeFile(path, limit);
}

bool PosixFiles::writeAtomically(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".tmp-" + randomSuffix();
  int fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | kOwnFileFlags, kOwnFileMode);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool PosixFiles::write(const std::string& path, const std::string& bytes) {
  return writeWithFlags(path, bytes, O_CREAT | O_TRUNC);
}

bool PosixFiles::append(const std::string& path, const std::string& bytes) {
  return writeWithFlags(path, bytes, O_APPEND);
}

bool PosixFiles::remove(const std::string& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return !error;
}

bool PosixFiles::move(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

namespace {

// A descriptor closed with the handle.
class PosixOpenFile : public OpenFile {
 public:
  PosixOpenFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixOpenFile() override { ::close(fd_); }
  PosixOpenFile(const PosixOpenFile&) = delete;
  PosixOpenFile& operator=(const PosixOpenFile&) = delete;
  const std::string& path() const override { return path_; }
  int descriptor() const override { return fd_; }

 private:
  std::string path_;
  int fd_;
};

}  // namespace

// mkdtemp makes the folder itself (it never takes one that exists) with mode 0700 and a suffix
// from the system's random source. The check after it refuses anything a umask or a file system
// made different from what the caller relies on.
std::optional<std::string> PosixFiles::makePrivateFolder(const std::string& prefix) {
  std::string pattern = joinPath(temporary_, prefix + "XXXXXX");
  if (prefix.find('/') != std::string::npos || ::mkdtemp(pattern.data()) == nullptr)
    return std::nullopt;
  struct stat info {};
  if (::lstat(pattern.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
      (info.st_mode & 07777) == 0700)
    return pattern;
  ::rmdir(pattern.c_str());
  return std::nullopt;
}

std::unique_ptr<OpenFile> PosixFiles::openForReading(const std::string& path) const {
  // O_NONBLOCK: a FIFO is refused below rather than waited on here.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixOpenFile>(path, fd);
}

// Asking the permission bits would be wrong for root and for read-only file systems; making an
// entry is what the caller is about to do.
bool PosixFiles::canCreateIn(const std::string& folder) {
  std::string probe = joinPath(folder, ".velkintouch-probe-XXXXXX");
  if (::mkdtemp(probe.data()) == nullptr) return false;
  ::rmdir(probe.c_str());
  return true;
}

std::string makeTemporaryFolder(const std::string& prefix) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace vt
