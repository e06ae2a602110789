#include "platform/linux/linux_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "platform/files.h"

namespace vt {
namespace {

using Reader = std::unique_ptr<struct archive, decltype(&archive_read_free)>;
using Writer = std::unique_ptr<struct archive, decltype(&archive_write_free)>;

constexpr size_t kBlockSize = 64 * 1024;

// Each pass reads the same open file from its start; the name it was opened by is never used
// again, so what was verified through it is what gets unpacked.
Reader openZip(int fd) {
  Reader reader(archive_read_new(), archive_read_free);
  if (!reader) return reader;
  archive_read_support_format_zip(reader.get());
  if (::lseek(fd, 0, SEEK_SET) != 0 ||
      archive_read_open_fd(reader.get(), fd, kBlockSize) != ARCHIVE_OK)
    reader.reset();
  return reader;
}

enum class Step { entry, end, error };

// Warnings (a time or name that could not be converted) do not stop the unpacking.
Step nextEntry(struct archive* reader, archive_entry** entry) {
  int status = archive_read_next_header(reader, entry);
  if (status == ARCHIVE_EOF) return Step::end;
  return status >= ARCHIVE_WARN ? Step::entry : Step::error;
}

// The first pass: every name (and hard-link target) must stay inside, and the whole archive must
// read, before the second pass writes anything.
bool allEntriesStayInside(int zip) {
  Reader reader = openZip(zip);
  if (!reader) return false;
  archive_entry* entry = nullptr;
  Step step = Step::end;
  while ((step = nextEntry(reader.get(), &entry)) == Step::entry) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr || !entryStaysInside(name)) return false;
    const char* link = archive_entry_hardlink(entry);
    if (link != nullptr && !entryStaysInside(link)) return false;
    if (archive_read_data_skip(reader.get()) < ARCHIVE_WARN) return false;
  }
  return step == Step::end;
}

bool copyData(struct archive* reader, struct archive* writer) {
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  int status = ARCHIVE_OK;
  while ((status = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
    if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN) return false;
  }
  return status == ARCHIVE_EOF;
}

}  // namespace

bool entryStaysInside(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::istringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "..") return false;
  return true;
}

bool LinuxArchive::unzip(const OpenFile& zip, const std::string& folder) {
  std::error_code error;
  // Resolved, so that the link check below judges only what the archive adds.
  std::filesystem::path base = std::filesystem::canonical(folder, error);
  if (error || !allEntriesStayInside(zip.descriptor())) return false;
  Reader reader = openZip(zip.descriptor());
  Writer writer(archive_write_disk_new(), archive_write_free);
  if (!reader || !writer) return false;
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                   ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  archive_entry* entry = nullptr;
  Step step = Step::end;
  while ((step = nextEntry(reader.get(), &entry)) == Step::entry) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr) return false;
    archive_entry_set_pathname(entry, (base / name).c_str());
    if (const char* link = archive_entry_hardlink(entry))
      archive_entry_set_hardlink(entry, (base / link).c_str());
    if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN) return false;
    if (!copyData(reader.get(), writer.get())) return false;
    if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) return false;
  }
  return step == Step::end && archive_write_close(writer.get()) >= ARCHIVE_WARN;
}

}  // namespace vt
