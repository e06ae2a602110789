#include "platform/desktop/kwin_backend.h"

#include <cstdio>

#include "gesture/debug_log.h"

namespace vt {
namespace {

// KWin answers within milliseconds; a busy session may take longer to run the script.
constexpr std::chrono::milliseconds kScriptStartWait{5000};

}  // namespace

bool KWinBackend::NoEventTap::create(std::uint64_t, Callback) {
  if (!told_) DebugLog::log(kLogLine);
  told_ = true;
  return false;
}

std::unique_ptr<KWinBackend> KWinBackend::start(std::string* failure) {
  auto session = KWinSession::start(kScriptStartWait, failure);
  if (!session) return nullptr;
  return std::unique_ptr<KWinBackend>(new KWinBackend(std::move(session)));
}

KWinBackend::KWinBackend(std::unique_ptr<KWinSession> session) : session_(std::move(session)) {
  if (!keyboard_.isAvailable())
    std::fprintf(stderr, "velkintouch: keys cannot be posted: %s\n",
                 keyboard_.failureReason().c_str());
}

}  // namespace vt
