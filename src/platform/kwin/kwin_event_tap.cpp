#include "platform/kwin/kwin_event_tap.h"

#include "gesture/debug_log.h"
#include "platform/clock.h"

namespace vt {

KWinEventTap::KWinEventTap(const Clock& clock, MainQueue& mainQueue, std::string stateFile,
                           QString service, Log log)
    : clock_(clock),
      mainQueue_(mainQueue),
      scroll_(std::move(stateFile), std::move(service)),
      log_(log ? std::move(log) : Log(&DebugLog::log)) {}

bool KWinEventTap::create(std::uint64_t, Callback) {
  if (!told_) log_(kLogLine);
  told_ = true;
  return false;
}

void KWinEventTap::stateChanged(const TapState& state) {
  state_ = state;
  follow();
}

void KWinEventTap::follow() {
  const double now = clock_.now();
  const bool momentum = state_.suppressMomentumUntil > now;
  momentumTimer_.cancel();
  momentumTimer_ = Timer();
  if (!state_.blocking && momentum)
    momentumTimer_ = mainQueue_.schedule(state_.suppressMomentumUntil - now, [this] { follow(); });
  scroll_.hold(state_.blocking || momentum);
}

}  // namespace vt
