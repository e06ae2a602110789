/*
 * Writes a zip archive with libarchive: one header per ZipEntry, followed by data only for regular
 * files that have content. It returns false at the first call that fails. The writer and each
 * entry are held by unique_ptrs with libarchive's free functions, so every early return still
 * releases them. A name ending in '/' makes a folder, and a non-empty linkTarget makes a symbolic
 * link whatever the name.
 */
#include "support/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>

namespace vt {

bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(archive_write_new(),
                                                                        archive_write_free);
  if (!writer || archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
      archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK)
    return false;
  for (const auto& item : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        archive_entry_free);
    archive_entry_set_pathname(entry.get(), item.name.c_str());
    // An empty name is never a folder, so it falls through to a regular file.
    bool folder = !item.name.empty() && item.name.back() == '/';
    if (!item.linkTarget.empty()) {
      archive_entry_set_filetype(entry.get(), AE_IFLNK);
      archive_entry_set_symlink(entry.get(), item.linkTarget.c_str());
      archive_entry_set_perm(entry.get(), 0777);
    } else {
      archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
      // Folders always get 0755 and links 0777; only regular files use item.mode.
      archive_entry_set_perm(entry.get(), static_cast<mode_t>(folder ? 0755 : item.mode));
      archive_entry_set_size(entry.get(),
                             folder ? 0 : static_cast<la_int64_t>(item.content.size()));
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) return false;
    // Links, folders and empty files write no data; archive_write_data reports failure with a
    // negative count.
    if (!folder && item.linkTarget.empty() && !item.content.empty() &&
        archive_write_data(writer.get(), item.content.data(), item.content.size()) < 0)
      return false;
  }
  return archive_write_close(writer.get()) == ARCHIVE_OK;
}

}  // namespace vt
