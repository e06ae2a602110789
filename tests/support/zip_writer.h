#pragma once

#include <string>
#include <vector>

namespace vt {

// One entry of a zip file made by a test: a file (with its content), a folder (a name ending in
// "/") or a symbolic link (with its target).
struct ZipEntry {
  std::string name;
  std::string content;
  int mode = 0644;
  std::string linkTarget;  // set for a symbolic link
};

// Writes a zip file with exactly these entry names, even ones a careful tool would refuse.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries);

}  // namespace vt
