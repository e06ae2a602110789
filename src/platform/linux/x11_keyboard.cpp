#include "platform/linux/x11_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_windows.h"

namespace vt {

X11Keyboard::X11Keyboard(X11Connection& connection) : connection_(connection) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  hasXTest_ = connection_.isAlive() &&
              XTestQueryExtension(connection_.display(), &eventBase, &errorBase, &major, &minor);
}

X11KeyMap X11Keyboard::keyMap() {
  // Mapping changes arrive as events; reading them keeps Xlib's own tables current too.
  connection_.dropPendingEvents();
  if (!connection_.isAlive()) return {};
  return X11KeyMap::load(connection_.display());
}

X11KeyBits X11Keyboard::keysDown() {
  if (!connection_.isAlive()) return {};
  return keysDownOn(connection_.display());
}

bool X11Keyboard::fake(unsigned keycode, bool down) {
  return XTestFakeKeyEvent(connection_.display(), keycode, down ? True : False, CurrentTime) != 0;
}

bool X11Keyboard::post(std::uint16_t virtualKey, std::uint64_t flags) {
  if (!hasXTest_ || !connection_.isAlive()) return false;
  auto steps = keyMap().plan(virtualKey, flags, keysDown());
  if (!steps) return false;
  auto watch = connection_.check();
  bool sent = true;
  for (const X11KeyStep& step : *steps) sent = fake(step.keycode, step.down) && sent;
  return watch.ok() && sent;
}

bool X11Keyboard::postToPid(std::uint16_t virtualKey, std::uint64_t flags, int pid) {
  X11Windows windows(connection_);
  std::vector<Window> owned = windows.windowsOfPid(pid);
  if (owned.empty()) return false;
  Window target = owned.front();
  if (auto active = windows.activeWindow()) {
    for (Window window : owned)
      if (window == *active) target = window;
  }
  return postToWindow(virtualKey, flags, target);
}

bool X11Keyboard::postToWindow(std::uint16_t virtualKey, std::uint64_t flags, Window window) {
  if (!connection_.isAlive() || window == None) return false;
  X11KeyMap map = keyMap();
  std::optional<unsigned> keycode = map.keycodeForVirtualKey(virtualKey);
  if (!keycode) return false;
  XEvent event{};
  XKeyEvent& key = event.xkey;
  key.display = connection_.display();
  key.window = window;
  key.root = connection_.root();
  key.subwindow = None;
  key.time = CurrentTime;
  key.x = key.y = key.x_root = key.y_root = 1;
  key.state = map.stateFor(flags);
  key.keycode = *keycode;
  key.same_screen = True;
  auto watch = connection_.check();
  key.type = KeyPress;
  bool sent = XSendEvent(connection_.display(), window, False, KeyPressMask, &event) != 0;
  key.type = KeyRelease;
  sent = XSendEvent(connection_.display(), window, False, KeyReleaseMask, &event) != 0 && sent;
  return watch.ok() && sent;
}

bool X11Keyboard::postMediaKey(x11keys::MediaKey mediaKey) {
  if (!hasXTest_ || !connection_.isAlive()) return false;
  std::optional<unsigned> keycode = keyMap().keycodeFor(x11keys::keysymFor(mediaKey));
  if (!keycode) return false;
  auto watch = connection_.check();
  bool sent = fake(*keycode, true);
  sent = fake(*keycode, false) && sent;
  return watch.ok() && sent;
}

std::optional<X11KeyCombination> X11Keyboard::combinationFor(unsigned keycode, unsigned state,
                                                             const X11KeyBits& held) {
  X11KeyMap map = keyMap();
  std::optional<std::uint16_t> virtualKey = map.virtualKeyFor(keycode);
  if (!virtualKey) return std::nullopt;
  return X11KeyCombination{*virtualKey, map.flagsFor(state, held)};
}

}  // namespace vt
