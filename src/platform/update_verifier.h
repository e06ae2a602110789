#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vt {

class OpenFile;

// Decides whether a downloaded update may be installed. Each platform checks what its releases
// carry: a detached signature of the archive, or the code signature of the unpacked bundle.
// Both checks must pass; a platform states explicitly which one it leaves open. Both block and
// run off the main thread.
class UpdateVerifier {
 public:
  virtual ~UpdateVerifier() = default;
  // Before unpacking: the archive exactly as downloaded, read through the handle that unpacking
  // then reads too, with the build number the feed offers it as and the signature the feed gave
  // (absent when the feed gave none).
  virtual bool verifyArchive(const OpenFile& archive, std::int64_t build,
                             const std::optional<std::string>& signature) = 0;
  // After unpacking: the new bundle, judged against the running application's bundle.
  virtual bool verifyBundle(const std::string& bundle, const std::string& installedBundle) = 0;
};

}  // namespace vt
