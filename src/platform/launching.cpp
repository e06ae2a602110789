/*
 * Keeps a fixed set of browser bundle identifiers and answers from it whether a browser takes the
 * new-window flag.
 */
#include "platform/launching.h"

namespace vt {

const std::set<std::string>& Launching::chromium() {
  static const std::set<std::string> browsers{
      "com.google.Chrome",       "com.google.Chrome.canary", "com.brave.Browser",
      "com.microsoft.edgemac",   "com.vivaldi.Vivaldi",      "company.thebrowser.Browser",
      "com.operasoftware.Opera", "com.naver.Whale"};
  return browsers;
}

bool Launching::bundleTakesNewWindowFlag(const std::string& bundleId) {
  // The listed browsers and Firefox answer yes; any other identifier answers no.
  return chromium().count(bundleId) > 0 || bundleId == "org.mozilla.firefox";
}

}  // namespace vt
