/*
 * Wraps another `Files` and forwards every call to it, except that each writing call first asks
 * `fails`, which reports failure without touching the inner files when `failEverything` is set or
 * the path's last component is in `failing`. Reads, existence checks and folder creation always
 * pass through, so a test can make saves fail while loading still works.
 */
#pragma once

#include <set>
#include <string>

#include "platform/files.h"

namespace vt {

// Passes everything through to other files, except writes that are told to fail: writes to the
// named files, or every write while `failEverything` is set (a folder the user may not write).
class FailingWrites : public Files {
 public:
  explicit FailingWrites(Files& inner) : inner_(inner) {}
  // Matched against the last path component only, so "a/prefs.json" and "b/prefs.json" fail alike.
  std::set<std::string> failing;  // file names
  bool failEverything = false;

  std::string applicationSupportFolder() const override {
    return inner_.applicationSupportFolder();
  }
  std::string temporaryFolder() const override { return inner_.temporaryFolder(); }
  bool createFolder(const std::string& path) override { return inner_.createFolder(path); }
  bool createPrivateFolder(const std::string& path) override {
    return inner_.createPrivateFolder(path);
  }
  bool exists(const std::string& path) const override { return inner_.exists(path); }
  bool isFolder(const std::string& path) const override { return inner_.isFolder(path); }
  std::optional<std::uint64_t> size(const std::string& path) const override {
    return inner_.size(path);
  }
  std::optional<std::string> readWithin(const std::string& path,
                                        const ReadLimit& limit) const override {
    return inner_.readWithin(path, limit);
  }
  bool writeAtomically(const std::string& path, const std::string& bytes) override {
    // `fails` is checked first, so a failing path never reaches the inner files and they stay as
    // they were.
    return !fails(path) && inner_.writeAtomically(path, bytes);
  }
  bool write(const std::string& path, const std::string& bytes) override {
    return !fails(path) && inner_.write(path, bytes);
  }
  bool append(const std::string& path, const std::string& bytes) override {
    return !fails(path) && inner_.append(path, bytes);
  }
  bool remove(const std::string& path) override { return !fails(path) && inner_.remove(path); }
  bool move(const std::string& from, const std::string& to) override {
    // Only the destination decides: moving a listed file to another name goes through.
    return !fails(to) && inner_.move(from, to);
  }
  std::optional<std::string> makePrivateFolder(const std::string& prefix) override {
    // Private folders are refused only under `failEverything`; names in `failing` don't affect
    // them.
    if (failEverything) return std::nullopt;
    return inner_.makePrivateFolder(prefix);
  }
  std::unique_ptr<OpenFile> openForReading(const std::string& path) const override {
    return inner_.openForReading(path);
  }
  bool canCreateIn(const std::string& folder) override {
    return !failEverything && inner_.canCreateIn(folder);
  }

 private:
  bool fails(const std::string& path) const {
    return failEverything || failing.count(lastPathComponent(path)) > 0;
  }
  Files& inner_;
};

}  // namespace vt
