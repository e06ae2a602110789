#include "platform/desktop/kwin_backend.h"

#include <cstdio>

#include "gesture/debug_log.h"
#include "platform/clock.h"

namespace vt {
namespace {

// KWin answers within milliseconds; a busy session may take longer to run the script.
constexpr std::chrono::milliseconds kScriptStartWait{5000};

}  // namespace

bool KWinBackend::KWinEventTap::create(std::uint64_t, Callback) {
  if (!told_) DebugLog::log(kLogLine);
  told_ = true;
  return false;
}

void KWinBackend::KWinEventTap::stateChanged(const TapState& state) {
  state_ = state;
  follow();
}

void KWinBackend::KWinEventTap::follow() {
  const double now = clock_.now();
  const bool momentum = state_.suppressMomentumUntil > now;
  momentumTimer_.cancel();
  momentumTimer_ = Timer();
  if (!state_.blocking && momentum)
    momentumTimer_ = mainQueue_.schedule(state_.suppressMomentumUntil - now, [this] { follow(); });
  scroll_.hold(state_.blocking || momentum);
}

std::unique_ptr<KWinBackend> KWinBackend::start(const Clock& clock, MainQueue& mainQueue,
                                                std::string stateFile, std::string* failure) {
  auto session = KWinSession::start(kScriptStartWait, failure);
  if (!session) return nullptr;
  return std::unique_ptr<KWinBackend>(
      new KWinBackend(std::move(session), clock, mainQueue, std::move(stateFile)));
}

KWinBackend::KWinBackend(std::unique_ptr<KWinSession> session, const Clock& clock,
                         MainQueue& mainQueue, std::string stateFile)
    : session_(std::move(session)), eventTap_(clock, mainQueue, std::move(stateFile)) {
  if (!keyboard_.isAvailable())
    std::fprintf(stderr, "velkintouch: keys cannot be posted: %s\n",
                 keyboard_.failureReason().c_str());
}

}  // namespace vt
