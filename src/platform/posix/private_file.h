#pragma once

#include <string>

namespace vt {

// A file only its owner may read, for what the user types (a session recording holds every key
// code pressed, a password's included): created or emptied with mode 0600 whatever the umask,
// and closed on exec, so no program the user launches from here inherits it.
//
// The path may lie in a folder others can write to, so nothing found there is trusted: a
// symbolic link is never followed, and an existing entry is used only when the opened file is a
// regular file of the user's own with no other name; only then is it emptied, through the
// descriptor that was checked.
class PrivateFile {
 public:
  PrivateFile() = default;
  ~PrivateFile();
  PrivateFile(const PrivateFile&) = delete;
  PrivateFile& operator=(const PrivateFile&) = delete;

  // Creates `path`, or empties the file there and makes it private; false when it cannot or
  // must not, with the reason in `why` ("it is a symbolic link", ...) when one is given.
  bool open(const std::string& path, std::string* why = nullptr);
  bool isOpen() const { return fd_ >= 0; }
  // Writes all of `bytes` at once (no buffer to lose on a crash); false on failure.
  bool write(const std::string& bytes);
  int descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace vt
