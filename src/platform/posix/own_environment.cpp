/*
 * Records which environment variables the program set for itself and filters them out of the
 * environment handed to child processes. One mutex guards both the setting and the filtering.
 */
#include "platform/posix/own_environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

extern char** environ;

namespace vt {
namespace {

std::mutex& ownLock() {
  static std::mutex lock;
  return lock;
}

// "NAME=" for each variable set for this program only.
std::vector<std::string>& ownPrefixes() {
  static std::vector<std::string> prefixes;
  return prefixes;
}

}  // namespace

void setForThisProgramOnly(const char* name, const char* value) {
  std::lock_guard<std::mutex> guard(ownLock());
  // A variable that is already present is left alone and not recorded, so children keep the user's
  // value.
  if (std::getenv(name) != nullptr) return;
  if (::setenv(name, value, 0) != 0) return;
  ownPrefixes().push_back(std::string(name) + "=");
}

std::vector<char*> environmentForChildren() {
  std::lock_guard<std::mutex> guard(ownLock());
  std::vector<char*> kept;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    bool own = false;
    // Matching "NAME=" rather than "NAME" keeps a variable such as NAMEX from being dropped along
    // with NAME.
    for (const std::string& prefix : ownPrefixes())
      own = own || std::strncmp(*entry, prefix.c_str(), prefix.size()) == 0;
    if (!own) kept.push_back(*entry);
  }
  kept.push_back(nullptr);
  return kept;
}

}  // namespace vt
