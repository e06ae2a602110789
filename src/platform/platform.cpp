#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace vt {
namespace {
Platform gCurrent;
bool gInstalled = false;
}  // namespace

Platform& Platform::current() {
  if (!gInstalled) {
    std::fputs("VelkinTouch: a shared service was used before the platform was installed\n",
               stderr);
    std::abort();
  }
  return gCurrent;
}

void Platform::install(const Platform& platform) {
  gCurrent = platform;
  gInstalled = true;
}

bool Platform::isInstalled() {
  return gInstalled;
}

}  // namespace vt
