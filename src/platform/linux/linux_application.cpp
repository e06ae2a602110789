/*
 * Gives the running program on Linux its bundle, info and lifecycle actions. The bundle check
 * looks for a marker file beside the executable, info lookups read a map fixed at construction,
 * and terminate and activate run handlers set later, with terminate falling back to exiting. Free
 * functions supply the executable path and the build's compiled-in info and key.
 */
#include "platform/linux/linux_application.h"

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/linux/build_settings.h"

namespace vt {

LinuxApplication::LinuxApplication(std::string executable, std::map<std::string, std::string> info)
    : executable_(std::move(executable)), info_(std::move(info)) {}

std::optional<std::string> LinuxApplication::bundlePath() const {
  if (executable_.empty()) return std::nullopt;
  std::filesystem::path folder = std::filesystem::path(executable_).parent_path();
  std::error_code error;
  // A missing marker, a failed check, or an executable with no folder part all give no bundle.
  if (folder.empty() || !std::filesystem::is_regular_file(folder / kBundleMarker, error))
    return std::nullopt;
  return folder.string();
}

std::optional<std::string> LinuxApplication::infoString(const std::string& key) const {
  auto found = info_.find(key);
  if (found == info_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::string> LinuxApplication::launchCommand(const std::string& bundle) const {
  return {joinPath(bundle, lastPathComponent(executable_))};
}

void LinuxApplication::terminate() {
  if (terminate_)
    terminate_();
  else
    std::exit(0);
}

void LinuxApplication::activate() {
  if (activate_) activate_();
}

std::string runningExecutable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failed read gives an empty string.
  return error ? std::string() : path.string();
}

std::map<std::string, std::string> builtInBundleInfo() {
  return {{"CFBundleShortVersionString", kBuildVersion}, {"CFBundleVersion", kBuildNumber}};
}

std::string builtInUpdatePublicKey() {
  return kUpdatePublicKey;
}

}  // namespace vt
