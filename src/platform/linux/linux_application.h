#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/application.h"

namespace vt {

// The running program on Linux. Its bundle is the folder that holds the executable together with
// the marker file ".velkintouch-bundle" (the release layout); a program run from anywhere else
// (a build tree, /usr/bin) has no bundle, so updates are never installed over it. The bundle's
// information is compiled into the program.
class LinuxApplication : public Application {
 public:
  static constexpr const char* kBundleMarker = ".velkintouch-bundle";

  LinuxApplication(std::string executable, std::map<std::string, std::string> info);

  std::optional<std::string> bundlePath() const override;
  std::optional<std::string> infoString(const std::string& key) const override;
  // The executable of the same name inside `bundle`.
  std::vector<std::string> launchCommand(const std::string& bundle) const override;
  // Runs the handler the desktop shell set (leaving its event loop), or exits the process.
  void terminate() override;
  void activate() override;

  void setTerminateHandler(std::function<void()> handler) { terminate_ = std::move(handler); }
  void setActivateHandler(std::function<void()> handler) { activate_ = std::move(handler); }

 private:
  std::string executable_;
  std::map<std::string, std::string> info_;
  std::function<void()> terminate_;
  std::function<void()> activate_;
};

// The running program's own file (/proc/self/exe), or empty when it cannot be read.
std::string runningExecutable();
// "CFBundleShortVersionString" and "CFBundleVersion" of this build.
std::map<std::string, std::string> builtInBundleInfo();
// The public key (base64) update archives must be signed with; empty when the build has none.
std::string builtInUpdatePublicKey();

}  // namespace vt
