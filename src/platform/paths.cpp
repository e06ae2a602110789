/*
 * Joins and splits slash-separated paths as plain strings, without touching the file system.
 */
#include "platform/files.h"

namespace vt {

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string lastPathComponent(const std::string& path) {
  // Trailing slashes are trimmed first, so "a/b/" gives "b"; a name without any slash comes back
  // whole.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  auto slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace vt
