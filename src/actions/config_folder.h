#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/files.h"

namespace vt {

// The program's own folder inside the per-user application-support folder, "VelkinTouch".
// Created on every ask, so a folder removed while running comes back at the next save; it holds
// the user's bindings and trained strokes, so it is for the user alone (mode 0700, an older
// folder of the user's tightened to it).
std::string configFolder(Files& files);

// A store's main file and its backup copy in the configuration folder, both written with the
// same content. A file that is there but cannot be read or used may be the user's only copy of
// what it holds (a newer version's format, a file being repaired by hand), so once loading has
// found one like that, this run never writes it; when neither file could be used but one is
// there, this run writes nothing at all and the store works in memory. A file bigger than the
// store's `limit`, or one that is not a regular file, counts as one that cannot be read.
class StoreFiles {
 public:
  StoreFiles(Files& files, std::string mainName, std::string backupName, ReadLimit limit);

  // Reads both files and returns the text of the first one, main file first, that `usable`
  // accepts; none when neither is.
  std::optional<std::string> load(const std::function<bool(const std::string& text)>& usable);
  // Writes `bytes` to each file this run may write, each replaced whole or not at all, so the
  // failure of one never harms the other.
  void save(const std::string& bytes);

  // Neither file could be used but one is there: nothing is written this run.
  bool readFailed() const { return readFailed_; }

 private:
  Files& files_;
  std::array<std::string, 2> names_;
  ReadLimit limit_;
  std::array<bool, 2> kept_{};  // there but unusable
  bool readFailed_ = false;
};

}  // namespace vt
