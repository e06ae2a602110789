#pragma once

#include "platform/archive.h"
#include "platform/http.h"
#include "platform/main_queue.h"
#include "platform/update_verifier.h"

namespace vt {

// What the module velkin_update_linux makes: the updater's HTTPS client, zip reader and
// signature check. They bring libcurl with its TLS stack, libarchive and libsodium, which the
// program loads only when the first update check runs.
class UpdateBackEnd {
 public:
  virtual ~UpdateBackEnd() = default;
  virtual Http& http() = 0;
  virtual Archive& archive() = 0;
  virtual UpdateVerifier& verifier() = 0;
};

// The module's one exported function: a back end whose completions run on `mainQueue` and that
// trusts `publicKey` (base64, as `velkintouch-sign keygen` prints it). The caller owns the back end
// and deletes it before it closes the module.
using MakeUpdateBackEnd = UpdateBackEnd* (*)(MainQueue& mainQueue, const char* publicKey);
inline constexpr const char* kMakeUpdateBackEnd = "velkin_make_update_back_end";

}  // namespace vt
