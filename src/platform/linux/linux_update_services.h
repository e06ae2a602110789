#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/linux_application.h"
#include "platform/linux/update_module.h"
#include "platform/posix/thread_work_queue.h"

namespace vt {

// The module velkin_update_linux, loaded from `path` (absolute: the program's own install
// location) the first time a part of it is asked for, from whichever thread, and kept for the rest
// of the run. Until then none of libcurl, its TLS libraries, libarchive or libsodium is mapped.
class UpdateModule {
 public:
  UpdateModule(MainQueue& mainQueue, std::string publicKey, std::string path);
  // The back end goes before the module it came from is closed (though never unmapped).
  ~UpdateModule();
  UpdateModule(const UpdateModule&) = delete;
  UpdateModule& operator=(const UpdateModule&) = delete;

  // Null when the module cannot be loaded (said once on the standard error); the
  // updater then finds nothing to install, as when it is offline.
  UpdateBackEnd* backEnd();

 private:
  MainQueue& main_;
  std::string publicKey_;
  std::string path_;
  std::once_flag loaded_;
  void* library_ = nullptr;  // the dlopen handle
  std::unique_ptr<UpdateBackEnd> backEnd_;
};

// The updater's parts as the program sees them: each loads the module at its first call and
// hands the call on. Without the module a request fails and nothing passes a check.
class ModuleHttp : public Http {
 public:
  ModuleHttp(UpdateModule& module, MainQueue& mainQueue) : module_(module), main_(mainQueue) {}
  void fetch(const std::string& url, double timeout, DataCompletion done) override;
  void download(const std::string& url, const std::string& path, DownloadCompletion done) override;

 private:
  UpdateModule& module_;
  MainQueue& main_;
};

class ModuleArchive : public Archive {
 public:
  explicit ModuleArchive(UpdateModule& module) : module_(module) {}
  bool unzip(const OpenFile& zip, const std::string& folder) override;

 private:
  UpdateModule& module_;
};

class ModuleVerifier : public UpdateVerifier {
 public:
  explicit ModuleVerifier(UpdateModule& module) : module_(module) {}
  bool verifyArchive(const OpenFile& archive, std::int64_t build,
                     const std::optional<std::string>& signature) override;
  bool verifyBundle(const std::string& bundle, const std::string& installedBundle) override;

 private:
  UpdateModule& module_;
};

// Where the program finds velkin_update_linux, by absolute path: inside its release bundle, or
// else where it is installed beside the program's folder (`kUpdateModuleFromProgram`: /usr/bin
// and /usr/lib/velkintouch, or the build tree's src/app and src/lib/velkintouch).
std::string updateModulePath(const std::string& executable);

// The updater's Linux services together with the background queue its signature checks and
// unpacking run on. Members end in reverse order, so the queue, declared last, finishes its
// task and joins its thread before the verifier, the archive reader and the application it uses
// are gone: quitting in the middle of a check waits for it instead of freeing the key under it.
// The other services the queue's tasks use (files, processes, the main queue, the workspace the
// launcher waits on) must be declared before this.
struct LinuxUpdateServices {
  LinuxUpdateServices(MainQueue& mainQueue, const std::string& publicKey, std::string modulePath,
                      std::string executable, std::map<std::string, std::string> info)
      : module(mainQueue, publicKey, std::move(modulePath)),
        http(module, mainQueue),
        application(std::move(executable), std::move(info)) {}

  UpdateModule module;
  ModuleHttp http;
  ModuleArchive archive{module};
  ModuleVerifier verifier{module};
  LinuxApplication application;
  ThreadWorkQueue background{"velkintouch.background"};  // last
};

}  // namespace vt
