#include "platform/qt/resting_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QPixmapCache>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#if VELKIN_QT_FONT_CACHE
#include <private/qfont_p.h>
#endif

namespace vt {
namespace {

// /proc/PID/pagemap: one 64-bit entry per page.
constexpr std::uint64_t kPagePresent = std::uint64_t{1} << 63;
// The page is the file's own (or shared memory), not a private copy the process wrote to.
constexpr std::uint64_t kPageFileOrShared = std::uint64_t{1} << 61;

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Which pages of [start, end) are resident and still the file's own.
std::vector<bool> filePagesResident(int pagemap, std::uintptr_t start, std::uintptr_t end) {
  const std::size_t pages = (end - start) / pageSize();
  std::vector<bool> resident(pages, false);
  std::vector<std::uint64_t> entries(pages);
  const auto bytes = static_cast<ssize_t>(pages * sizeof(std::uint64_t));
  const auto at = static_cast<off_t>(start / pageSize() * sizeof(std::uint64_t));
  if (pread(pagemap, entries.data(), static_cast<std::size_t>(bytes), at) != bytes) return resident;
  for (std::size_t i = 0; i < pages; ++i)
    resident[i] = (entries[i] & kPagePresent) && (entries[i] & kPageFileOrShared);
  return resident;
}

// "/usr/lib/x86_64-linux-gnu/libQt6Widgets.so.6.4.2", "/usr/lib/.../libm.so.6", a plugin's ".so".
bool isSharedObject(const char* path) {
  const char* name = std::strrchr(path, '/');
  const char* so = std::strstr(name ? name : path, ".so");
  return so != nullptr && (so[3] == '\0' || so[3] == '\n' || so[3] == '.');
}

// Qt keeps every font engine it made (and FreeType the font files it opened) for the rest of the
// run; the cache is emptied here and fills again when text is drawn. Without Qt's private
// headers, or on a Qt whose cache may differ, the engines stay.
void releaseFontEngines() {
#if VELKIN_QT_FONT_CACHE
  QFontCache::instance()->clear();
#endif
}

}  // namespace

std::vector<RestingMemory::Mapping> readOnlyFileMappings(bool withPages) {
  std::vector<RestingMemory::Mapping> mappings;
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return mappings;
  const int pagemap = withPages ? open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC) : -1;
  char line[4096];
  while (std::fgets(line, sizeof line, maps)) {
    // A line longer than the buffer (a long path) is passed over whole: its rest must not be
    // read as a line of its own.
    if (!std::strchr(line, '\n') && !std::feof(maps)) {
      int c = 0;
      while ((c = std::fgetc(maps)) != EOF && c != '\n') {
      }
      continue;
    }
    RestingMemory::Mapping mapping;
    char permissions[8] = {};
    unsigned major = 0, minor = 0;
    int pathAt = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %7s %" SCNx64 " %x:%x %" SCNu64 " %n",
                    &mapping.start, &mapping.end, permissions, &mapping.offset, &major, &minor,
                    &mapping.inode, &pathAt) < 7)
      continue;
    // Only what cannot have been written to through this mapping, and is a file.
    if (permissions[1] != '-' || mapping.inode == 0 || line[pathAt] != '/') continue;
    mapping.library = isSharedObject(line + pathAt);
    if (withPages) {
      if (pagemap < 0) break;
      mapping.resident = filePagesResident(pagemap, mapping.start, mapping.end);
    }
    mappings.push_back(std::move(mapping));
  }
  if (pagemap >= 0) close(pagemap);
  std::fclose(maps);
  return mappings;
}

bool RestingMemory::releasesFontEngines() {
#if VELKIN_QT_FONT_CACHE
  return true;
#else
  return false;
#endif
}

void RestingMemory::remember() {
  before_ = readOnlyFileMappings(true);
  remembering_ = true;
}

std::size_t RestingMemory::dropFilePagesSinceRemembered() {
  std::size_t dropped = 0;
  for (const Mapping& now : readOnlyFileMappings(true)) {
    const Mapping* then = nullptr;
    for (const Mapping& candidate : before_) {
      if (candidate.start == now.start && candidate.end == now.end &&
          candidate.offset == now.offset && candidate.inode == now.inode) {
        then = &candidate;
        break;
      }
    }
    if (!then && !now.library) continue;
    // Runs of pages resident now (as the file's own) that were not before.
    std::size_t page = 0;
    const std::size_t pages = now.resident.size();
    while (page < pages) {
      const auto isNew = [&](std::size_t i) {
        return now.resident[i] && !(then && i < then->resident.size() && then->resident[i]);
      };
      if (!isNew(page)) {
        ++page;
        continue;
      }
      std::size_t last = page;
      while (last + 1 < pages && isNew(last + 1)) ++last;
      const std::size_t count = last - page + 1;
      void* at = reinterpret_cast<void*>(now.start + page * pageSize());
      if (madvise(at, count * pageSize(), MADV_DONTNEED) == 0) dropped += count * pageSize() / 1024;
      page = last + 1;
    }
  }
  return dropped;
}

std::size_t RestingMemory::release() {
  releaseFontEngines();
  QPixmapCache::clear();
  malloc_trim(0);
  const std::size_t dropped = dropFilePagesSinceRemembered();
  before_.clear();
  before_.shrink_to_fit();
  remembering_ = false;
  return dropped;
}

}  // namespace vt
