#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/files.h"

namespace vt {

// A store's file as a test lays it out: absent (none), a folder standing where the file should
// be, which is there but cannot be read (an empty string), or the given bytes.
struct LaidOutFile {
  // A store's two files as laid out before a run, and which of them that run may write.
  struct Pair {
    const char* why;
    std::optional<std::string> main, backup;
    bool mainWritten, backupWritten;
  };
  static constexpr const char* kUnreadable = "";

  static void place(Files& files, const std::string& path,
                    const std::optional<std::string>& bytes) {
    if (!bytes) return;
    if (bytes->empty()) {
      ASSERT_TRUE(files.createFolder(path));
      ASSERT_TRUE(files.write(joinPath(path, "inside"), "kept"));
    } else {
      ASSERT_TRUE(files.write(path, *bytes));
    }
  }
  // The file is still as `place` laid it out.
  static bool untouched(const Files& files, const std::string& path,
                        const std::optional<std::string>& bytes) {
    if (!bytes) return !files.exists(path);
    if (bytes->empty()) return files.read(joinPath(path, "inside")) == "kept";
    return files.read(path) == bytes;
  }
};

}  // namespace vt
