#pragma once

#include "platform/files.h"

namespace vt {

// The real file system. The two base folders are given by the caller so that tests and the
// replay tool can point them at temporary folders.
class PosixFiles : public Files {
 public:
  PosixFiles(std::string applicationSupportFolder, std::string temporaryFolder);

  std::string applicationSupportFolder() const override { return appSupport_; }
  std::string temporaryFolder() const override { return temporary_; }
  bool createFolder(const std::string& path) override;
  bool createPrivateFolder(const std::string& path) override;
  bool exists(const std::string& path) const override;
  bool isFolder(const std::string& path) const override;
  std::optional<std::uint64_t> size(const std::string& path) const override;
  std::optional<std::string> readWithin(const std::string& path,
                                        const ReadLimit& limit) const override;
  bool writeAtomically(const std::string& path, const std::string& bytes) override;
  bool write(const std::string& path, const std::string& bytes) override;
  bool append(const std::string& path, const std::string& bytes) override;
  bool remove(const std::string& path) override;
  bool move(const std::string& from, const std::string& to) override;
  std::optional<std::string> makePrivateFolder(const std::string& prefix) override;
  std::unique_ptr<OpenFile> openForReading(const std::string& path) const override;
  bool canCreateIn(const std::string& folder) override;

 private:
  std::string appSupport_;
  std::string temporary_;
};

// A new empty folder under the system's temporary folder, e.g. for a run of the replay tool.
std::string makeTemporaryFolder(const std::string& prefix);

}  // namespace vt
