#include "platform/kwin/kwin_keyboard.h"

#include <wayland-client.h>

#include <algorithm>
#include <vector>

#include "fake-input-client-protocol.h"
#include "platform/kwin/evdev_keys.h"
#include "platform/kwin/kwin_session.h"
#include "platform/linux/x11_keys.h"

namespace vt {
namespace {

// The first version with keyboard_key.
constexpr std::uint32_t kKeysVersion = 4;
// How long keys for one process wait for its window to become active.
constexpr std::chrono::milliseconds kFocusWait{1000};

}  // namespace

KWinKeyboard::KWinKeyboard(KWinSession& session)
    : session_(session),
      input_(kKeysVersion, "post keys", "posts the key combinations bound to drawn letters") {
  focusTimer_.setSingleShot(true);
  // The window did not come forward in time: its keys go nowhere rather than to another window.
  QObject::connect(&focusTimer_, &QTimer::timeout, [this] {
    waitingFor_.reset();
    pending_.clear();
  });
  QObject::connect(&session_, &KWinSession::changed, &focusTimer_, [this] { sessionChanged(); });
}

KWinKeyboard::~KWinKeyboard() = default;

void KWinKeyboard::key(std::uint32_t code, bool down) {
  if (!isAvailable()) return;
  // While a window is being brought forward, keys wait so their order is kept.
  if (waitingFor_) {
    pending_.push_back({code, down});
    return;
  }
  send(code, down);
}

void KWinKeyboard::send(std::uint32_t code, bool down) {
  org_kde_kwin_fake_input_keyboard_key(
      input_.fakeInput(), code,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  wl_display_flush(input_.display());
}

void KWinKeyboard::postKey(int code, bool down, std::uint64_t) {
  if (code < 0 || code > 0xffff) return;
  if (auto evdev = evdevkeys::codeFor(static_cast<std::uint16_t>(code))) key(*evdev, down);
}

bool KWinKeyboard::isActive(int pid) const {
  const KWinState& state = session_.state();
  const KWinWindow* window = state.window(state.active);
  return window != nullptr && window->pid == pid;
}

bool KWinKeyboard::bringForward(int pid) {
  if (waitingFor_ || isActive(pid)) return true;
  const auto& windows = session_.state().windows;
  auto front = std::find_if(windows.begin(), windows.end(),
                            [pid](const KWinWindow& window) { return window.pid == pid; });
  if (front == windows.end()) return false;
  session_.send(kwincommand::activate(front->id));
  waitingFor_ = pid;
  focusTimer_.start(static_cast<int>(kFocusWait.count()));
  return true;
}

void KWinKeyboard::sessionChanged() {
  if (!waitingFor_ || !isActive(*waitingFor_)) return;
  waitingFor_.reset();
  focusTimer_.stop();
  const std::deque<PendingKey> keys = std::exchange(pending_, {});
  for (const PendingKey& each : keys) send(each.code, each.down);
}

void KWinKeyboard::postKeyToPid(int pid, int code, bool down, std::uint64_t flags) {
  // Keys for one process come as the main key alone with the modifiers in its flags, so the
  // modifier keys are pressed around it here. A key's release goes where its press went, even
  // if the focus has moved since.
  if (down && !bringForward(pid)) return;
  std::vector<std::uint16_t> modifiers;
  for (const x11keys::ModifierKeys& each : x11keys::kModifiers) {
    if ((flags & each.mask) == 0) continue;
    const bool rightOnly = (flags & each.rightBit) != 0 && (flags & each.leftBit) == 0;
    modifiers.push_back(rightOnly ? each.rightKey : each.leftKey);
  }
  if (down) {
    for (std::uint16_t modifier : modifiers) postKey(modifier, true, flags);
    postKey(code, true, flags);
  } else {
    postKey(code, false, flags);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
      postKey(*modifier, false, flags);
  }
}

void KWinKeyboard::postMediaKey(std::int64_t data1, std::uint64_t) {
  const int keyType = static_cast<int>((data1 >> 16) & 0xffff);
  const std::int64_t state = data1 & 0xff00;
  if (state != 0xa00 && state != 0xb00) return;
  if (auto code = evdevkeys::codeForMediaKey(keyType)) key(*code, state == 0xa00);
}

}  // namespace vt
