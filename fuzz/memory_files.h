#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/files.h"

namespace vt {

// Files kept in memory, so that a fuzz run can load and save thousands of times a second
// without touching the disk. Every write succeeds.
class MemoryFiles : public Files {
 public:
  static constexpr const char* kSupportFolder = "/support";

  std::string applicationSupportFolder() const override { return kSupportFolder; }
  std::string temporaryFolder() const override { return "/tmp"; }
  bool createFolder(const std::string& path) override;
  bool createPrivateFolder(const std::string& path) override { return createFolder(path); }
  bool exists(const std::string& path) const override;
  bool isFolder(const std::string& path) const override { return folders_.count(path) > 0; }
  std::optional<std::uint64_t> size(const std::string& path) const override;
  std::optional<std::string> readWithin(const std::string& path,
                                        const ReadLimit& limit) const override;
  bool writeAtomically(const std::string& path, const std::string& bytes) override;
  bool write(const std::string& path, const std::string& bytes) override;
  bool append(const std::string& path, const std::string& bytes) override;
  bool remove(const std::string& path) override;
  bool move(const std::string& from, const std::string& to) override;

 private:
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
};

}  // namespace vt
