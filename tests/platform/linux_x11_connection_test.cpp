/*
 * Checks how X11Connection turns X protocol errors into failed calls: a check taken before a
 * request reports that request's refusal, and errors are counted with the last one kept. Errors
 * raised on other Display connections still reach the handler installed for the process. A
 * separate test starts its own Xvfb server and opens a connection and several adapters on it. It
 * then kills the server and expects every call to fail without ending the process. destroyedWindow
 * supplies a window id the server has just freed, so that mapping it is refused with BadWindow.
 */
#include "x11_test_desktop.h"

#include <unistd.h>

#include "platform/linux/x11_cursor.h"
#include "platform/linux/x11_event_tap.h"
#include "platform/linux/x11_keyboard.h"
#include "platform/linux/x11_windows.h"

namespace vt {
namespace {

// A window id that no longer names a window.
Window destroyedWindow(X11Connection& connection) {
  // XSync waits until the server has handled the destroy, so later requests already see the id as
  // gone.
  Window window =
      XCreateSimpleWindow(connection.display(), connection.root(), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(connection.display(), window);
  XSync(connection.display(), False);
  return window;
}

TEST(X11ConnectionTest, RefusedRequestsBecomeFailedCalls) {
  VT_OPEN_X11_OR_SKIP(connection);
  Window gone = destroyedWindow(*connection);
  std::uint64_t before = connection->errorCount();

  // The check is taken before the request it is meant to cover. The refusal fails it, adds one to
  // the error count and records the error code and the window id.
  auto refused = connection->check();
  XMapWindow(connection->display(), gone);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(connection->errorCount(), before + 1);
  ASSERT_TRUE(connection->lastError().has_value());
  EXPECT_EQ(connection->lastError()->errorCode, BadWindow);
  EXPECT_EQ(connection->lastError()->resource, gone);

  // A refusal that arrives only while a later check waits belongs to the earlier request.
  XMapWindow(connection->display(), gone);
  // The second map is sent before any check exists, and its refusal arrives while this check waits
  // on XNoOp. The error is still counted, but it does not fail this check.
  auto later = connection->check();
  XNoOp(connection->display());
  EXPECT_TRUE(later.ok());
  EXPECT_EQ(connection->errorCount(), before + 2);

  // Property reads of the missing window give no value, and the connection stays alive after these
  // errors.
  EXPECT_FALSE(connection->longsProperty(gone, "WM_STATE").has_value());
  EXPECT_FALSE(connection->textProperty(gone, "WM_NAME").has_value());
  EXPECT_TRUE(connection->isAlive());
}

// The handler is a lambda without captures so that it converts to the function pointer
// XSetErrorHandler takes, which is why its counter is a global.
int foreignErrors = 0;

TEST(X11ConnectionTest, ErrorsOfOtherConnectionsStillReachTheirOwnHandler) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') GTEST_SKIP() << "no X display";
  foreignErrors = 0;
  // XSetErrorHandler returns the handler it replaces, and the test puts that one back at the end.
  XErrorHandler original = XSetErrorHandler([](Display*, XErrorEvent*) {
    ++foreignErrors;
    return 0;
  });
  auto ours = X11Connection::open();
  Display* theirs = XOpenDisplay(nullptr);
  ASSERT_TRUE(ours && theirs);
  Window gone = destroyedWindow(*ours);

  // An error on the other Display goes to the handler installed above and counts once.
  XMapWindow(theirs, gone);
  XSync(theirs, False);
  EXPECT_EQ(foreignErrors, 1);
  // An error on our connection is taken by the check and does not reach that handler, so the count
  // stays at 1.
  auto check = ours->check();
  XMapWindow(ours->display(), gone);
  EXPECT_FALSE(check.ok());
  EXPECT_EQ(foreignErrors, 1);

  XCloseDisplay(theirs);
  XSetErrorHandler(original);
}

// A display of this test's own, so it can take the server away.
class PrivateServer {
 public:
  // If pipe fails, or the server did not start, or nothing is read, the name stays empty and the
  // test that uses it skips.
  PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb writes the display number to the descriptor once it accepts connections.
    server_ = std::make_unique<x11test::ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"});
    // The parent closes its write end so that the read ends when the server's copy closes, instead
    // of waiting on a descriptor this process still holds.
    close(fds[1]);
    char number[16] = {};
    // At most 15 bytes are read, leaving the zero that ends the string; atoi takes the leading
    // digits, so "99\n" gives ":99".
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (server_->started() && got > 0) name_ = ":" + std::to_string(std::atoi(number));
  }
  const std::string& name() const { return name_; }
  void kill() { server_->kill(); }

 private:
  std::unique_ptr<x11test::ChildProcess> server_;
  std::string name_;
};

#if defined(__SANITIZE_THREAD__)
// GCC defines __SANITIZE_THREAD__ under ThreadSanitizer, while Clang reports it through
// __has_feature.
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

// After the server is gone, each call fails or gives an empty result, and the cursor hider's count
// falls back to zero.
TEST(X11ConnectionTest, ALostServerLeavesEveryCallFailingQuietly) {
  if (kThreadSanitizer)
    GTEST_SKIP() << "libX11 unlocks its display lock twice when a connection breaks, which "
                    "ThreadSanitizer reports as an error of the program";
  PrivateServer server;
  if (server.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
  auto connection = X11Connection::open(server.name());
  ASSERT_TRUE(connection);
  X11Windows windows(*connection);
  X11Keyboard keyboard(*connection);
  X11CursorHider cursor(*connection);
  X11EventTap tap({}, server.name());
  ASSERT_TRUE(tap.start());
  ASSERT_TRUE(cursor.hide());

  server.kill();

  EXPECT_FALSE(connection->check().ok());
  EXPECT_FALSE(connection->isAlive());
  EXPECT_FALSE(windows.pointer().has_value());
  EXPECT_FALSE(windows.clientUnderPointer().has_value());
  EXPECT_TRUE(windows.windowList().empty());
  EXPECT_FALSE(windows.setShowingDesktop(true));
  EXPECT_FALSE(keyboard.post(0, 0));
  EXPECT_FALSE(cursor.show());
  EXPECT_EQ(cursor.hiddenCount(), 0);
  EXPECT_FALSE(tap.blockPointerGestures(true));
  EXPECT_FALSE(tap.grabKeyboard(true));
  // Everything is torn down without the server.
}

}  // namespace
}  // namespace vt
