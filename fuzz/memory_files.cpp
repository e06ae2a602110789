/*
 * Keeps a fake file system in two sorted containers: files_ maps a full path to its bytes and
 * folders_ holds folder paths. Paths are plain strings compared exactly, so "/a/" and "/a" are
 * different entries. Reads look only in files_, writes refuse a path that is a folder, and removal
 * walks the sorted order to drop a whole subtree.
 */
#include "memory_files.h"

namespace vt {

bool MemoryFiles::createFolder(const std::string& path) {
  if (files_.count(path)) return false;
  // The search starts at index 1 so that a leading slash adds no empty ancestor; "/a/b/c" adds
  // "/a" and "/a/b" here and then itself below.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    folders_.insert(path.substr(0, slash));
  folders_.insert(path);
  return true;
}

bool MemoryFiles::exists(const std::string& path) const {
  return files_.count(path) > 0 || folders_.count(path) > 0;
}

std::optional<std::uint64_t> MemoryFiles::size(const std::string& path) const {
  auto found = files_.find(path);
  if (found == files_.end()) return std::nullopt;
  return found->second.size();
}

std::optional<std::string> MemoryFiles::readWithin(const std::string& path,
                                                   const ReadLimit& limit) const {
  auto found = files_.find(path);
  // A file larger than limit.maxBytes reads as absent, just like a missing one.
  if (found == files_.end() || found->second.size() > limit.maxBytes) return std::nullopt;
  return found->second;
}

bool MemoryFiles::writeAtomically(const std::string& path, const std::string& bytes) {
  return write(path, bytes);
}

bool MemoryFiles::write(const std::string& path, const std::string& bytes) {
  if (folders_.count(path)) return false;
  files_[path] = bytes;
  return true;
}

bool MemoryFiles::append(const std::string& path, const std::string& bytes) {
  if (folders_.count(path)) return false;
  files_[path] += bytes;
  return true;
}

bool MemoryFiles::remove(const std::string& path) {
  bool removed = files_.erase(path) > 0 || folders_.erase(path) > 0;
  // The trailing slash keeps removing "/a" from also taking "/ab"; sorted order puts every
  // descendant in one run that starts at lower_bound.
  const std::string prefix = path + "/";
  for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);)
    it = files_.erase(it), removed = true;
  for (auto it = folders_.lower_bound(prefix); it != folders_.end() && it->starts_with(prefix);)
    it = folders_.erase(it), removed = true;
  return removed;
}

bool MemoryFiles::move(const std::string& from, const std::string& to) {
  auto found = files_.find(from);
  if (found == files_.end() || folders_.count(to)) return false;
  // The bytes are taken out before the erase, so moving a path onto itself keeps them; an existing
  // file at `to` is replaced.
  std::string bytes = std::move(found->second);
  files_.erase(found);
  files_[to] = std::move(bytes);
  return true;
}

}  // namespace vt
