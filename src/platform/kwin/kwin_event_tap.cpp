#include "platform/kwin/kwin_event_tap.h"

#include "gesture/debug_log.h"
#include "platform/clock.h"
#include "platform/kwin/kwin_window_mode.h"

namespace vt {

KWinEventTap::KWinEventTap(const Clock& clock, MainQueue& mainQueue, KWinWindowModeSurface* surface,
                           std::string stateFile, QString service, Log log)
    : clock_(clock),
      mainQueue_(mainQueue),
      surface_(surface),
      scroll_(std::move(stateFile), std::move(service), log),
      log_(log ? std::move(log) : Log(&DebugLog::log)) {}

bool KWinEventTap::create(std::uint64_t mask, Callback callback) {
  const bool seen = surface_ != nullptr && KWinWindowModeSurface::available();
  if (!told_) log_(seen ? kSurfaceLogLine : kLogLine);
  told_ = true;
  if (!seen) return false;
  surface_->setCallback(mask, std::move(callback));
  return true;
}

void KWinEventTap::stateChanged(const TapState& state) {
  state_ = state;
  if (surface_ != nullptr) surface_->windowModeChanged(state.windowMode);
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
