#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

// What the program gives back once a window that drew a great deal (the settings window) has
// closed, so that a program that had it open once is about as light at rest as one that never
// had.
//
// `remember` (before the window is built) notes which pages of the program's read-only file
// mappings (the code and constants of the program and its libraries, font files) are in its
// memory. `release` (once the window is gone) lets go of Qt's font engines (FreeType's mapped
// font files, glyph caches; built again when text is next drawn) and cached pictures, gives the
// heap's free memory back to the system, and drops from the program's memory the pages of
// read-only file mappings that were brought in since `remember`. Those pages are clean copies of
// files: they stay in the system's file cache, and a later touch (the window opening again) maps
// them back from there. Pages the program wrote to, or that it cannot tell are unchanged file
// pages, are never dropped. Nor are pages of a file mapped since `remember` other than a library:
// another thread may be about to unmap such a file and map its own memory in its place, which a
// drop would empty.
class RestingMemory {
 public:
  void remember();
  // Whether `remember` was called since the last `release`.
  bool remembers() const { return remembering_; }
  // kB of file pages dropped from the program's memory.
  std::size_t release();

  // Only the drop of file pages (in kB); without `remember`, every resident page counts as new.
  std::size_t dropFilePagesSinceRemembered();
  // Whether `release` empties Qt's font cache (it needs Qt's private headers when built).
  static bool releasesFontEngines();

  // A read-only file mapping of this process and which of its pages were resident.
  struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uint64_t offset = 0;
    std::uint64_t inode = 0;
    bool library = false;  // a shared object, which stays mapped once loaded
    std::vector<bool> resident;
  };

 private:
  std::vector<Mapping> before_;
  bool remembering_ = false;
};

// The read-only file mappings of this process, from /proc/self/maps, with their resident pages
// (/proc/self/pagemap) when `withPages`; only pages that are still the file's own count.
std::vector<RestingMemory::Mapping> readOnlyFileMappings(bool withPages);

}  // namespace vt
