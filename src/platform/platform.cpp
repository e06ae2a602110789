/*
 * Holds the one process-wide Platform bundle. install checks that every service pointer is set and
 * copies the bundle into a file-level global, and current hands that copy out afterwards. Calling
 * current before install, or installing with a null service, prints a message to standard error
 * and aborts.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace vt {
namespace {
Platform gCurrent;
bool gInstalled = false;
}  // namespace

Platform& Platform::current() {
  // Stopping here turns a use before installation into a clear message rather than a reach through
  // null pointers.
  if (!gInstalled) {
    std::fputs("VelkinTouch: a shared service was used before the platform was installed\n",
               stderr);
    std::abort();
  }
  return gCurrent;
}

void Platform::install(const Platform& platform) {
  // Each service is paired with its name so that one message can list every missing service at
  // once, e.g. "without http, keys".
  const std::pair<const void*, const char*> services[] = {
      {platform.clock, "clock"},
      {platform.mainQueue, "mainQueue"},
      {platform.files, "files"},
      {platform.defaults, "defaults"},
      {platform.processes, "processes"},
      {platform.functions, "functions"},
      {platform.logQueue, "logQueue"},
      {platform.background, "background"},
      {platform.screens, "screens"},
      {platform.keyboard, "keyboard"},
      {platform.accessibility, "accessibility"},
      {platform.workspace, "workspace"},
      {platform.windowList, "windowList"},
      {platform.http, "http"},
      {platform.archive, "archive"},
      {platform.updateVerifier, "updateVerifier"},
      {platform.application, "application"},
      {platform.dialogs, "dialogs"},
      {platform.panels, "panels"},
      {platform.pointer, "pointer"},
      {platform.eventTap, "eventTap"},
      {platform.loginItem, "loginItem"},
      {platform.keyMonitors, "keyMonitors"},
      {platform.choosers, "choosers"},
      {platform.launching, "launching"},
      {platform.keys, "keys"},
  };
  std::string missing;
  for (const auto& [service, name] : services) {
    if (service == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "VelkinTouch: the platform was installed without %s\n", missing.c_str());
    std::abort();
  }
  // Only the pointers are copied, so the caller's bundle may go away, but the services it points
  // to must outlive their use.
  gCurrent = platform;
  gInstalled = true;
}

bool Platform::isInstalled() {
  return gInstalled;
}

}  // namespace vt
