/*
 * Resolves the home, configuration and temporary folders from the environment, with fallbacks.
 */
#include "platform/linux/linux_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vt {

std::string linuxHomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; with no password entry either, /tmp stands in.
  if (home == nullptr || home[0] == '\0') {
    const passwd* entry = getpwuid(getuid());
    home = entry != nullptr ? entry->pw_dir : "/tmp";
  }
  return home;
}

std::string linuxConfigHome() {
  const char* configured = std::getenv("XDG_CONFIG_HOME");
  if (configured != nullptr && configured[0] == '/') return configured;
  return linuxHomeFolder() + "/.config";
}

std::string linuxTemporaryFolder() {
  const char* configured = std::getenv("TMPDIR");
  // A relative TMPDIR is ignored in the same way.
  if (configured != nullptr && configured[0] == '/') return configured;
  return "/tmp";
}

}  // namespace vt
