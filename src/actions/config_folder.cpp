/*
 * Finds the program's folder and carries a store's two files through loading and saving. load
 * notes each file that exists but could not be read or was refused by `usable`. save then writes
 * the same bytes only to the files not so noted, or to none when neither file could be used.
 */
#include "actions/config_folder.h"

#include "platform/files.h"

namespace vt {

std::string configFolder(Files& files) {
  std::string folder = joinPath(files.applicationSupportFolder(), "VelkinTouch");
  files.createPrivateFolder(folder);
  return folder;
}

StoreFiles::StoreFiles(Files& files, std::string mainName, std::string backupName, ReadLimit limit)
    : files_(files), names_{std::move(mainName), std::move(backupName)}, limit_(limit) {}

std::optional<std::string> StoreFiles::load(
    const std::function<bool(const std::string& text)>& usable) {
  const std::string folder = configFolder(files_);
  std::optional<std::string> used;
  // The backup is looked at even when the main file is fine: an unusable backup is kept too.
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string path = joinPath(folder, names_[i]);
    std::optional<std::string> text = files_.read(path, limit_);
    if (!text || !usable(*text)) {
      kept_[i] = files_.exists(path);
      continue;
    }
    if (!used) used = std::move(text);
  }
  // E.g. the main file is missing and the backup is there but refused: nothing is returned, kept_
  // is {false, true}, so readFailed_ is true and save writes neither file.
  readFailed_ = !used && (kept_[0] || kept_[1]);
  return used;
}

void StoreFiles::save(const std::string& bytes) {
  if (readFailed_) return;
  const std::string folder = configFolder(files_);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (!kept_[i]) files_.writeAtomically(joinPath(folder, names_[i]), bytes);
  }
}

}  // namespace vt
