// The module velkin_update_linux: the updater's parts that need libcurl, libarchive and
// libsodium, loaded by the program at its first update check (see LinuxUpdateServices).
#include "platform/linux/update_module.h"

#include <type_traits>

#include "platform/linux/curl_http.h"
#include "platform/linux/linux_archive.h"
#include "platform/linux/signature_verifier.h"

namespace vt {
namespace {

class LinuxUpdateBackEnd final : public UpdateBackEnd {
 public:
  LinuxUpdateBackEnd(MainQueue& mainQueue, const char* publicKey)
      : http_(mainQueue), verifier_(publicKey) {}

  Http& http() override { return http_; }
  Archive& archive() override { return archive_; }
  UpdateVerifier& verifier() override { return verifier_; }

 private:
  CurlHttp http_;
  LinuxArchive archive_;
  SignatureVerifier verifier_;
};

}  // namespace
}  // namespace vt

extern "C" __attribute__((visibility("default"))) vt::UpdateBackEnd* velkin_make_update_back_end(
    vt::MainQueue& mainQueue, const char* publicKey) {
  static_assert(std::is_same_v<decltype(&velkin_make_update_back_end), vt::MakeUpdateBackEnd>);
  return new vt::LinuxUpdateBackEnd(mainQueue, publicKey);
}
