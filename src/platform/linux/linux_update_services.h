#pragma once

#include <map>
#include <string>

#include "platform/linux/curl_http.h"
#include "platform/linux/linux_application.h"
#include "platform/linux/linux_archive.h"
#include "platform/linux/signature_verifier.h"
#include "platform/posix/thread_work_queue.h"

namespace vt {

// The updater's Linux services together with the background queue its signature checks and
// unpacking run on. Members end in reverse order, so the queue, declared last, finishes its
// task and joins its thread before the verifier, the archive reader and the application it uses
// are gone: quitting in the middle of a check waits for it instead of freeing the key under it.
// The other services the queue's tasks use (files, processes, the main queue, the workspace the
// launcher waits on) must be declared before this.
struct LinuxUpdateServices {
  LinuxUpdateServices(MainQueue& mainQueue, const std::string& publicKey, std::string executable,
                      std::map<std::string, std::string> info)
      : http(mainQueue), verifier(publicKey), application(std::move(executable), std::move(info)) {}

  CurlHttp http;
  LinuxArchive archive;
  SignatureVerifier verifier;
  LinuxApplication application;
  ThreadWorkQueue background{"velkintouch.background"};  // last
};

}  // namespace vt
