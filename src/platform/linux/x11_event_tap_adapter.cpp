#include "platform/linux/x11_event_tap_adapter.h"

#include "platform/clock.h"
#include "platform/linux/x11_keys.h"

namespace vt {

X11EventTapAdapter::X11EventTapAdapter(const Clock& clock, MainQueue& mainQueue,
                                       std::string displayName)
    : clock_(clock),
      mainQueue_(mainQueue),
      tap_({[this](const X11TapKeyPress& press) { deliver(eventFor(press)); },
            [this](const X11TapButtonPress& press) { deliver(eventFor(press)); }},
           std::move(displayName)) {}

X11EventTapAdapter::~X11EventTapAdapter() {
  momentumTimer_.cancel();
}

bool X11EventTapAdapter::create(std::uint64_t mask, Callback callback) {
  if (tap_.isRunning()) return true;
  mask_ = mask;
  callback_ = std::move(callback);
  if (!tap_.start()) return false;
  follow();
  return true;
}

void X11EventTapAdapter::stateChanged(const TapState& state) {
  state_ = state;
  follow();
}

void X11EventTapAdapter::follow() {
  const double now = clock_.now();
  const bool momentum = state_.suppressMomentumUntil > now;
  const Wanted wanted{state_.blocking || momentum, state_.windowMode, state_.recording};
  momentumTimer_.cancel();
  momentumTimer_ = Timer();
  if (!state_.blocking && momentum)
    momentumTimer_ = mainQueue_.schedule(state_.suppressMomentumUntil - now, [this] { follow(); });
  if (!tap_.isRunning()) return;  // taken once the tap runs
  if (wanted.pointer != taken_.pointer) tap_.blockPointerGestures(wanted.pointer);
  if (wanted.rightAndEscape != taken_.rightAndEscape)
    tap_.grabRightButtonAndEscape(wanted.rightAndEscape);
  if (wanted.keyboard != taken_.keyboard) tap_.grabKeyboard(wanted.keyboard);
  taken_ = wanted;
}

std::optional<TapEvent> X11EventTapAdapter::eventFor(const X11TapKeyPress& press) {
  if (press.virtualKey && x11keys::isModifierKey(*press.virtualKey)) return std::nullopt;
  TapEvent event;
  event.type = TapEventType::keyDown;
  event.keyCode = press.virtualKey ? static_cast<std::int64_t>(*press.virtualKey) : kUnknownKey;
  event.flags = press.flags;
  return event;
}

std::optional<TapEvent> X11EventTapAdapter::eventFor(const X11TapButtonPress& press) {
  TapEvent event;
  switch (press.button) {
    case 1:
      event.type = TapEventType::leftMouseDown;
      return event;
    case 3:
      event.type = TapEventType::rightMouseDown;
      return event;
    case 4:
    case 5:
    case 6:
    case 7:
      event.type = TapEventType::scrollWheel;
      return event;
    default:
      return std::nullopt;
  }
}

void X11EventTapAdapter::deliver(const std::optional<TapEvent>& event) {
  if (!event || !callback_ || event->type < 0 || event->type >= 64) return;
  if ((mask_ & (std::uint64_t{1} << event->type)) == 0) return;
  callback_(*event);
}

}  // namespace vt
