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

// How a file is read: at most `maxBytes` (a bigger file is refused like an unreadable one, so
// a stray huge file or a device cannot fill the memory), and whether a symbolic link at the path
// is followed. Our own files are never read through a link, which only someone else puts there;
// the desktop's own files (applications folders) often are links. Whatever the path names must
// be a regular file: a FIFO or a device is refused at once, never waited on.
struct ReadLimit {
  std::uint64_t maxBytes = 0;
  bool followLinks = false;
};

// The limit for each kind of file the program reads.
namespace readLimits {
// The files the program writes for itself (the settings and their backup, the user defaults,
// its autostart entry, the notes it leaves for its next run): a few kilobytes each.
inline constexpr ReadLimit settings{std::uint64_t{1} << 20};
// Trained strokes: a few hundred points for each of a few hundred samples.
inline constexpr ReadLimit templates{std::uint64_t{16} << 20};
// A desktop entry or a list of default applications, reached through links.
inline constexpr ReadLimit desktopEntry{std::uint64_t{256} << 10, true};
// A line of the kernel's process table (/proc reports size 0: only the reading bounds it).
inline constexpr ReadLimit processStatus{std::uint64_t{64} << 10, true};
}  // namespace readLimits

// The file system. Paths are plain UTF-8 strings. No call throws; failures are reported by the
// return value and the callers decide how much of them to ignore.
class Files {
 public:
  virtual ~Files() = default;
  // The per-user folder applications keep their settings in (not yet joined with our name).
  virtual std::string applicationSupportFolder() const = 0;
  virtual std::string temporaryFolder() const = 0;

  virtual bool createFolder(const std::string& path) = 0;  // with parents; true if it exists after
  // Like `createFolder`, and the folder itself is for the user alone (mode 0700): one made now
  // is made so, and one that is there is tightened when it is a real folder of the user's (a link
  // is never followed to change what it points at). True if a folder is there after.
  virtual bool createPrivateFolder(const std::string& path) = 0;
  virtual bool exists(const std::string& path) const = 0;
  virtual bool isFolder(const std::string& path) const = 0;
  virtual std::optional<std::uint64_t> size(const std::string& path) const = 0;
  // The whole file, or nothing when it cannot be read within `limit` (see `ReadLimit`).
  std::optional<std::string> read(const std::string& path,
                                  const ReadLimit& limit = readLimits::settings) const {
    return readWithin(path, limit);
  }
  virtual std::optional<std::string> readWithin(const std::string& path,
                                                const ReadLimit& limit) const = 0;
  // Writes to a temporary file beside `path` that only the user may read (mode 0600), flushes
  // it and renames it over `path`, so a reader sees either the old or the new content, never a
  // mix.
  virtual bool writeAtomically(const std::string& path, const std::string& bytes) = 0;
  // Replaces the file's content in place (no temporary); a new file gets mode 0600.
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
