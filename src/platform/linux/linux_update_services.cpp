#include "platform/linux/linux_update_services.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/linux/build_settings.h"

namespace vt {

UpdateModule::UpdateModule(MainQueue& mainQueue, std::string publicKey, std::string path)
    : main_(mainQueue), publicKey_(std::move(publicKey)), path_(std::move(path)) {}

UpdateModule::~UpdateModule() {
  backEnd_.reset();
  if (library_ != nullptr) dlclose(library_);
}

UpdateBackEnd* UpdateModule::backEnd() {
  std::call_once(loaded_, [this] {
    // Never a name the loader would look up along a search path someone else can change.
    // Every symbol bound at once, so a module that cannot be used fails here. It stays mapped
    // after closing: completions it posted may still wait in the main queue, which ends later.
    if (!path_.empty() && path_.front() == '/')
      library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // POSIX guarantees a function's address survives the trip through void*.
    auto make = library_ != nullptr
                    ? reinterpret_cast<MakeUpdateBackEnd>(dlsym(library_, kMakeUpdateBackEnd))
                    : nullptr;
    if (make != nullptr) backEnd_.reset(make(main_, publicKey_.c_str()));
    if (backEnd_ == nullptr) {
      std::fprintf(stderr, "velkintouch: no updates: cannot load the update module \"%s\"\n",
                   path_.c_str());
    }
  });
  return backEnd_.get();
}

void ModuleHttp::fetch(const std::string& url, double timeout, DataCompletion done) {
  if (auto* backEnd = module_.backEnd())
    return backEnd->http().fetch(url, timeout, std::move(done));
  main_.post([done = std::move(done)] { done(std::nullopt); });
}

void ModuleHttp::download(const std::string& url, const std::string& path,
                          DownloadCompletion done) {
  if (auto* backEnd = module_.backEnd())
    return backEnd->http().download(url, path, std::move(done));
  main_.post([done = std::move(done)] { done(false); });
}

bool ModuleArchive::unzip(const OpenFile& zip, const std::string& folder) {
  auto* backEnd = module_.backEnd();
  return backEnd != nullptr && backEnd->archive().unzip(zip, folder);
}

bool ModuleVerifier::verifyArchive(const OpenFile& archive, std::int64_t build,
                                   const std::optional<std::string>& signature) {
  auto* backEnd = module_.backEnd();
  return backEnd != nullptr && backEnd->verifier().verifyArchive(archive, build, signature);
}

bool ModuleVerifier::verifyBundle(const std::string& bundle, const std::string& installedBundle) {
  auto* backEnd = module_.backEnd();
  return backEnd != nullptr && backEnd->verifier().verifyBundle(bundle, installedBundle);
}

std::string updateModulePath(const std::string& executable) {
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  // A release bundle carries its module inside, so an update replaces both together.
  std::error_code error;
  if (std::filesystem::is_regular_file(folder / LinuxApplication::kBundleMarker, error))
    return (folder / kUpdateModuleName).string();
  return (folder / kUpdateModuleFromProgram).lexically_normal().string();
}

}  // namespace vt
