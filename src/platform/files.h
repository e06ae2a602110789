#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vt {

// A file held open for reading. Whatever happens to its name afterwards, everything read through
// this handle comes from the file that was opened, so a check and a use of it see the same bytes.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Where it was opened (for messages; never opened again by this name).
  virtual const std::string& path() const = 0;
  // The operating system's descriptor, for platform code that reads it; valid while this lives.
  virtual int descriptor() const = 0;
};

// The file system. Paths are plain UTF-8 strings. No call throws; failures are reported by the
// return value and the callers decide how much of them to ignore.
class Files {
 public:
  virtual ~Files() = default;
  // The per-user folder applications keep their settings in (not yet joined with our name).
  virtual std::string applicationSupportFolder() const = 0;
  virtual std::string temporaryFolder() const = 0;

  virtual bool createFolder(const std::string& path) = 0;  // with parents; true if it exists after
  virtual bool exists(const std::string& path) const = 0;
  virtual bool isFolder(const std::string& path) const = 0;
  virtual std::optional<std::uint64_t> size(const std::string& path) const = 0;
  virtual std::optional<std::string> read(const std::string& path) const = 0;
  // Writes to a temporary file beside `path`, flushes it and renames it over `path`, so a reader
  // sees either the old or the new content, never a mix.
  virtual bool writeAtomically(const std::string& path, const std::string& bytes) = 0;
  // Replaces the file's content in place (no temporary).
  virtual bool write(const std::string& path, const std::string& bytes) = 0;
  virtual bool append(const std::string& path, const std::string& bytes) = 0;
  virtual bool remove(const std::string& path) = 0;  // file or folder tree
  virtual bool move(const std::string& from, const std::string& to) = 0;

  // A new folder in the temporary folder that only this user may enter: made fresh (never one
  // that was there before) under `prefix` followed by characters nobody can guess, and checked to
  // be a real folder owned by the user with mode 0700. Absent when it cannot be made or is not
  // what was asked for.
  virtual std::optional<std::string> makePrivateFolder(const std::string& prefix) {
    (void)prefix;
    return std::nullopt;
  }
  // The regular file at `path` opened for reading (a link is not followed); null when it cannot be.
  virtual std::unique_ptr<OpenFile> openForReading(const std::string& path) const {
    (void)path;
    return nullptr;
  }
  // Whether new entries can be made in `folder` right now, found out by making and removing one.
  virtual bool canCreateIn(const std::string& folder) {
    (void)folder;
    return false;
  }
};

std::string joinPath(const std::string& folder, const std::string& name);
std::string lastPathComponent(const std::string& path);

}  // namespace vt
