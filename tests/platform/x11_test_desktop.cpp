/*
 * Helpers for tests that drive a real X display with an EWMH window manager running. They open a
 * connection, wait for a condition while draining events, fake pointer motion and clicks through
 * XTest, and give a window the focus. TestWindow creates and maps a managed window, then records
 * the key and button events it receives along with which keys were held. DesktopTest and
 * FocusedWindowTest skip or prepare tests around these helpers, and ChildProcess runs a program
 * for as long as its object lives.
 */
#include "x11_test_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/linux/x11_windows.h"

// The process's own environment, passed unchanged to every spawned child.
extern char** environ;

namespace vt::x11test {
namespace {

// Upper bound on each wait for the connection, so a condition that changes without an event
// arriving is still rechecked every 20 ms.
constexpr int kSafetyPollMs = 20;

}  // namespace

std::unique_ptr<X11Connection> openDisplay() {
  const char* display = std::getenv("DISPLAY");
  // An unset or empty DISPLAY gives no connection without trying to open one.
  if (display == nullptr || display[0] == '\0') return nullptr;
  return X11Connection::open();
}

static bool waitFor(X11Connection& connection, const std::function<bool()>& done, double seconds,
                    const std::function<void()>& drain) {
  using Clock = std::chrono::steady_clock;
  // done is checked before each drain and once more at the deadline, so a condition met at the
  // last moment still counts. Between checks, poll sleeps until the connection has data or the
  // lesser of the time left and 20 ms passes.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    if (done()) return true;
    drain();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return done();
    pollfd fd{connection.fileDescriptor(), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), kSafetyPollMs)));
  }
}

bool waitUntil(X11Connection& connection, const std::function<bool()>& done, double seconds) {
  return waitFor(connection, done, seconds, [&] { connection.dropPendingEvents(); });
}

bool waitForWindowManager(X11Connection& connection) {
  // The root is watched first, so the manager's property changes on it arrive as events and wake
  // the poll.
  watch(connection, connection.root());
  X11Windows windows(connection);
  return waitUntil(connection, [&] { return windows.hasWindowManager(); });
}

std::unique_ptr<X11Connection> openDesktop(std::string& whyNot) {
  auto connection = openDisplay();
  if (!connection) {
    whyNot = "no X display (run through scripts/with-desktop.sh)";
    return nullptr;
  }
  if (!waitForWindowManager(*connection)) {
    whyNot = "no EWMH window manager on the display";
    return nullptr;
  }
  return connection;
}

void watch(X11Connection& connection, Window window) {
  XSelectInput(connection.display(), window, StructureNotifyMask | PropertyChangeMask);
}

void sync(X11Connection& connection) {
  XSync(connection.display(), False);
}

void movePointer(X11Connection& connection, int x, int y) {
  XTestFakeMotionEvent(connection.display(), connection.screen(), x, y, CurrentTime);
  sync(connection);
}

void click(X11Connection& connection, unsigned button) {
  XTestFakeButtonEvent(connection.display(), button, True, CurrentTime);
  XTestFakeButtonEvent(connection.display(), button, False, CurrentTime);
  sync(connection);
}

bool focus(X11Connection& connection, Window window) {
  X11Windows windows(connection);
  watch(connection, connection.root());
  // Activation is only a request. The wait requires both the manager's active window and the
  // server's input focus to be this window.
  if (!windows.activate(window)) return false;
  return waitUntil(connection, [&] {
    Window focused = None;
    int revert = 0;
    XGetInputFocus(connection.display(), &focused, &revert);
    return windows.activeWindow() == window && focused == window;
  });
}

std::unique_ptr<TestWindow> TestWindow::open(Options options) {
  // The object exists before the window does, so any early return after XCreateSimpleWindow
  // destroys the window through the destructor.
  std::unique_ptr<TestWindow> test(new TestWindow);
  test->connection_ = X11Connection::open();
  if (!test->connection_) return nullptr;
  X11Connection& connection = *test->connection_;
  Display* display = connection.display();
  const Rect& frame = options.geometry;
  Window window = XCreateSimpleWindow(
      display, connection.root(), static_cast<int>(frame.origin.x),
      static_cast<int>(frame.origin.y), static_cast<unsigned>(frame.size.width),
      static_cast<unsigned>(frame.size.height), 0, BlackPixel(display, connection.screen()),
      WhitePixel(display, connection.screen()));
  test->window_ = window;
  XSelectInput(display, window,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   StructureNotifyMask | PropertyChangeMask | FocusChangeMask);

  XClassHint classHint{options.instanceName.data(), options.className.data()};
  XSetClassHint(display, window, &classHint);
  XStoreName(display, window, options.title.c_str());
  // The title is set twice: as the legacy name and as the UTF-8 _NET_WM_NAME property.
  XChangeProperty(display, window, connection.atom("_NET_WM_NAME"), connection.atom("UTF8_STRING"),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(options.title.data()),
                  static_cast<int>(options.title.size()));
  // A negative pid option means this process's own pid. Format-32 properties are handed to Xlib as
  // long.
  long pid = options.pid >= 0 ? options.pid : static_cast<long>(getpid());
  XChangeProperty(display, window, connection.atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (!options.type.empty()) {
    long type = static_cast<long>(connection.atom(options.type));
    XChangeProperty(display, window, connection.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
  }
  if (options.transientFor != None) XSetTransientForHint(display, window, options.transientFor);
  // Placed where asked, and given the focus by the manager, as ordinary applications are.
  XSizeHints size{};
  // Both the US and P flags mark position and size as requested, so the manager keeps the window
  // where frame puts it.
  size.flags = USPosition | PPosition | USSize | PSize;
  size.x = static_cast<int>(frame.origin.x);
  size.y = static_cast<int>(frame.origin.y);
  size.width = static_cast<int>(frame.size.width);
  size.height = static_cast<int>(frame.size.height);
  XSetWMNormalHints(display, window, &size);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(display, window, &hints);
  XMapWindow(display, window);

  // The window counts as managed once the manager sets WM_STATE to NormalState and adds frame
  // extents. Events read meanwhile update held_, but the list is cleared on success, so events()
  // starts empty.
  bool managed = waitFor(
      connection,
      [&] {
        auto state = connection.longsProperty(window, "WM_STATE");
        return state && !state->empty() && (*state)[0] == NormalState &&
               connection.longsProperty(window, "_NET_FRAME_EXTENTS").has_value();
      },
      options.managedWithin, [&] { test->readEvents(); });
  if (!managed) return nullptr;
  test->events_.clear();
  return test;
}

TestWindow::~TestWindow() {
  if (connection_ && window_ != None) {
    XDestroyWindow(connection_->display(), window_);
    XSync(connection_->display(), False);
  }
}

void TestWindow::readEvents() {
  Display* display = connection_->display();
  while (connection_->isAlive() && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case KeyPress:
      case KeyRelease: {
        ReceivedEvent received;
        received.type = event.type;
        received.detail = event.xkey.keycode;
        received.state = event.xkey.state;
        // Keysym from column 0, without modifiers; the modifiers travel separately in state.
        received.keysym = XLookupKeysym(&event.xkey, 0);
        received.sent = event.xkey.send_event != 0;
        // held is the snapshot taken before this event is applied, so a press records its own key
        // as not yet held.
        received.held = held_;
        events_.push_back(received);
        // Only real events with a keycode inside held_ change it; sent events are recorded but
        // leave held keys alone.
        if (event.xkey.keycode < held_.size() && !received.sent)
          held_[event.xkey.keycode] = event.type == KeyPress;
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        events_.push_back({event.type, event.xbutton.button, event.xbutton.state, NoSymbol,
                           event.xbutton.send_event != 0, held_});
        break;
      case MappingNotify:
        // Keeps Xlib's keysym lookup in step with a changed keyboard mapping.
        XRefreshKeyboardMapping(&event.xmapping);
        break;
      default:
        break;
    }
  }
}

const std::vector<ReceivedEvent>& TestWindow::events() {
  // XSync makes the server process every request so far, so the events those requests caused are
  // queued before reading.
  XSync(connection_->display(), False);
  readEvents();
  return events_;
}

bool TestWindow::waitForEvent(int type, const std::function<bool(const ReceivedEvent&)>& match) {
  auto arrived = [&] {
    return std::any_of(events_.begin(), events_.end(), [&](const ReceivedEvent& event) {
      return event.type == type && match(event);
    });
  };
  // Matching events recorded before the call also count; otherwise it reads events for up to five
  // seconds.
  return waitFor(*connection_, arrived, 5, [&] { readEvents(); });
}

std::vector<ReceivedEvent> TestWindow::eventsOfType(int type) {
  std::vector<ReceivedEvent> found;
  for (const ReceivedEvent& event : events())
    if (event.type == type) found.push_back(event);
  return found;
}

void DesktopTest::SetUp() {
  std::string whyNot;
  connection = openDesktop(whyNot);
  if (!connection) GTEST_SKIP() << whyNot;
}

void FocusedWindowTest::SetUp() {
  DesktopTest::SetUp();
  // GTEST_SKIP only leaves DesktopTest::SetUp itself, so the skip is checked here before using the
  // connection.
  if (IsSkipped()) return;
  client = TestWindow::open();
  ASSERT_TRUE(client);
  ASSERT_TRUE(focus(*connection, client->window()));
  std::optional<Rect> area = X11Windows(*connection).clientGeometry(client->window());
  ASSERT_TRUE(area);
  // The pointer is placed at the centre of the client area, so pointer input lands on the window.
  movePointer(*connection, static_cast<int>(area->midX()), static_cast<int>(area->midY()));
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // argv points into the strings of arguments, which outlive the spawn, and it ends in the null
  // that posix_spawnp expects.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and errors go to /dev/null, while standard input is inherited.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // pid_ is set only when spawning succeeds.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  kill();
}

void ChildProcess::kill() {
  // The child is killed at once and then reaped so no zombie remains. Resetting pid_ makes any
  // later call, such as the destructor's, do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace vt::x11test
