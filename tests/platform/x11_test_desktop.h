#pragma once

// Google Test before Xlib: Xlib's macros (None, Bool) break Google Test's own names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_key_map.h"

// Tests that need a real X server (suite names begin with "X11", so ctest runs them one at a
// time: they share the pointer, the focus and the grabs of one display). They use the display
// in $DISPLAY, which scripts/with-desktop.sh provides (Xvfb and openbox when there is none), and
// skip when it cannot be opened.

namespace vt {
// Frames and points in failure messages.
inline void PrintTo(const Point& point, std::ostream* os) {
  *os << "(" << point.x << ", " << point.y << ")";
}
inline void PrintTo(const Size& size, std::ostream* os) {
  *os << size.width << " x " << size.height;
}
inline void PrintTo(const Rect& rect, std::ostream* os) {
  PrintTo(rect.origin, os);
  *os << " ";
  PrintTo(rect.size, os);
}
}  // namespace vt

namespace vt::x11test {

// The test display, or null (the caller skips).
std::unique_ptr<X11Connection> openDisplay();

#define VT_OPEN_X11_OR_SKIP(connection)           \
  auto connection = ::vt::x11test::openDisplay(); \
  if (!connection) GTEST_SKIP() << "no X display (run through scripts/with-desktop.sh)"

// Waits until `done` holds, asking again whenever `connection` receives events and at least
// every 20 ms, for at most `seconds`. X servers and window managers answer asynchronously; this
// waits for their answer, it does not pace the test.
bool waitUntil(X11Connection& connection, const std::function<bool()>& done, double seconds = 5);

// The EWMH window manager is running (with-desktop.sh starts openbox a moment after Xvfb).
bool waitForWindowManager(X11Connection& connection);

// The test display with its window manager running, or null with the reason in `whyNot` (the
// caller skips).
std::unique_ptr<X11Connection> openDesktop(std::string& whyNot);

// One key or button event a test window received.
struct ReceivedEvent {
  int type = 0;         // KeyPress, KeyRelease, ButtonPress, ButtonRelease
  unsigned detail = 0;  // keycode or button
  unsigned state = 0;
  KeySym keysym = NoSymbol;  // unshifted keysym of a key event
  bool sent = false;         // came from XSendEvent
  X11KeyBits held;           // keys this window had seen held down when the event came
};

// A top-level window of a pretend application, on a connection of its own, as applications
// create theirs: WM_CLASS, a title, _NET_WM_PID, and optionally a window type or a transient
// parent. It listens for key and button events.
class TestWindow {
 public:
  struct Options {
    std::string title = "velkin-test";
    std::string instanceName = "velkin-test";
    std::string className = "VelkinTest";
    long pid = -1;     // -1: this process
    std::string type;  // e.g. "_NET_WM_WINDOW_TYPE_DIALOG"
    Window transientFor = None;
    Rect geometry{{200, 150}, {320, 240}};
    double managedWithin = 5;  // seconds the window manager gets to frame the window
  };

  // Created, mapped and managed by the window manager (framed, WM_STATE set); null on failure.
  static std::unique_ptr<TestWindow> open(Options options);
  static std::unique_ptr<TestWindow> open() { return open(Options{}); }
  ~TestWindow();

  Window window() const { return window_; }
  X11Connection& connection() { return *connection_; }

  // Waits until the server delivered everything sent so far, and collects the key and button
  // events received.
  const std::vector<ReceivedEvent>& events();
  std::vector<ReceivedEvent> eventsOfType(int type);
  void clearEvents() { events_.clear(); }
  // Waits (at most 5 s) until an event of `type` that `match` accepts has arrived. The window
  // manager holds pointer presses on a window for a moment before passing them on.
  bool waitForEvent(int type, const std::function<bool(const ReceivedEvent&)>& match);

 private:
  TestWindow() = default;
  void readEvents();

  std::unique_ptr<X11Connection> connection_;
  Window window_ = None;
  std::vector<ReceivedEvent> events_;
  X11KeyBits held_;
};

// Makes `waitUntil` on `connection` wake up when `window` changes (geometry, properties).
void watch(X11Connection& connection, Window window);

// The server has acted on everything `connection` sent (and so delivered its consequences).
void sync(X11Connection& connection);

// Moves the pointer to root coordinates (as if the user moved it).
void movePointer(X11Connection& connection, int x, int y);

// Makes `window` the active, focused window.
bool focus(X11Connection& connection, Window window);

// Presses and releases a pointer button through XTest.
void click(X11Connection& connection, unsigned button);

// A test on the display with its window manager; skipped without them.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::unique_ptr<X11Connection> connection;
};

// A window of a pretend application has the focus and the pointer.
class FocusedWindowTest : public DesktopTest {
 protected:
  void SetUp() override;
  std::unique_ptr<TestWindow> client;
};

// A program started for a test and killed when it goes out of scope.
class ChildProcess {
 public:
  // Starts `arguments[0]` found on the PATH; check `started()`.
  explicit ChildProcess(const std::vector<std::string>& arguments);
  ~ChildProcess();
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Kills it now (SIGKILL) and waits for it.
  void kill();

 private:
  pid_t pid_ = -1;
};

}  // namespace vt::x11test
