#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vt {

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
};

std::string joinPath(const std::string& folder, const std::string& name);
std::string lastPathComponent(const std::string& path);

}  // namespace vt
