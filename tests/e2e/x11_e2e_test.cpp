// The end-to-end cases on an X server with its window manager (scripts/with-desktop.sh: Xvfb and
// openbox; ctest's label "e2e"): the desktop the shared cases run on here, and the cases only X
// can show — grabs, the pointer hidden, the overlay's pixels.

// Google Test and the recording's names before Xlib, whose macros (KeyPress, None, Bool) would
// break them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "end_to_end.h"
#include "recognition/stroke.h"
// (Xlib from here on.)
#include "platform/linux/x11_windows.h"
#include "platform/x11_test_desktop.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

namespace vt::e2e {
namespace {

using x11test::ReceivedEvent;

constexpr unsigned long kDesktopColour = 0x204080;
constexpr double kOverlaySide = 220;

const char* eventName(int type) {
  switch (type) {
    case KeyPress:
      return "key press";
    case KeyRelease:
      return "key release";
    case ButtonPress:
      return "button press";
    case ButtonRelease:
      return "button release";
    default:
      return "event";
  }
}

// Whether some client holds the pointer (or the keyboard) grabbed: a grab of our own is refused
// then, and let go at once otherwise.
bool pointerGrabbed(X11Connection& connection) {
  Display* display = connection.display();
  const int result = XGrabPointer(display, connection.root(), False, 0, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
  if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  return result == AlreadyGrabbed || result == GrabFrozen;
}

bool keyboardGrabbed(X11Connection& connection) {
  Display* display = connection.display();
  const int result =
      XGrabKeyboard(display, connection.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return result == AlreadyGrabbed || result == GrabFrozen;
}

// Whether another client holds a passive grab of the plain Escape key or the plain right button
// on the root window (the server refuses to give a second one).
bool escapeOrRightButtonGrabbed(X11Connection& connection) {
  Display* display = connection.display();
  const int escape = XKeysymToKeycode(display, XK_Escape);
  auto key = connection.check();
  XGrabKey(display, escape, 0, connection.root(), False, GrabModeAsync, GrabModeAsync);
  const bool keyFree = key.ok();
  XUngrabKey(display, escape, 0, connection.root());
  auto button = connection.check();
  XGrabButton(display, 3, 0, connection.root(), False, ButtonPressMask, GrabModeAsync,
              GrabModeAsync, None, None);
  const bool buttonFree = button.ok();
  XUngrabButton(display, 3, 0, connection.root());
  XSync(display, False);
  return !keyFree || !buttonFree;
}

// The program's stroke overlay: its square, override-redirect top-level window, when on screen.
std::optional<Rect> overlayOnScreen(X11Connection& connection) {
  Display* display = connection.display();
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, connection.root(), &root, &parent, &children, &count)) return {};
  std::optional<Rect> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
        attributes.map_state == IsViewable && attributes.width == kOverlaySide &&
        attributes.height == kOverlaySide)
      found = Rect{{double(attributes.x), double(attributes.y)}, {kOverlaySide, kOverlaySide}};
  }
  if (children) XFree(children);
  return found;
}

struct Rgb {
  int r, g, b;
};

// A picture of part of the root window as the screen shows it.
class Screenshot {
 public:
  Screenshot(X11Connection& connection, const Rect& area)
      : image_(XGetImage(connection.display(), connection.root(), int(area.origin.x),
                         int(area.origin.y), unsigned(area.size.width), unsigned(area.size.height),
                         AllPlanes, ZPixmap)) {}
  ~Screenshot() {
    if (image_) XDestroyImage(image_);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
  explicit operator bool() const { return image_ != nullptr; }

  // Pixels in [x0, x1) x [y0, y1) that `match` accepts.
  int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (match(at(x, y))) ++n;
    return n;
  }
  // The colour most pixels of [x0, x1) x [y0, y1) have.
  Rgb commonest(int x0, int y0, int x1, int y1) const {
    std::map<unsigned long, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[XGetPixel(image_, x, y)];
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return toRgb(most->first);
  }
  // Each colour of [x0, x1) x [y0, y1) with its number of pixels, for a failure message.
  std::string summary(int x0, int y0, int x1, int y1) const {
    std::map<unsigned long, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[XGetPixel(image_, x, y)];
    std::ostringstream text;
    for (auto& [pixel, n] : counts)
      if (n > 3) text << std::hex << pixel << std::dec << ":" << n << " ";
    return text.str();
  }
  static Rgb toRgb(unsigned long pixel) {
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
  }
  Rgb at(int x, int y) const {
    const unsigned long pixel = XGetPixel(image_, x, y);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
  }

 private:
  XImage* image_;
};

bool near(Rgb colour, Rgb target, int tolerance) {
  return std::abs(colour.r - target.r) <= tolerance && std::abs(colour.g - target.g) <= tolerance &&
         std::abs(colour.b - target.b) <= tolerance;
}

// The screen as Xvfb keeps it in memory (the XWD file of -fbdir, which scripts/with-desktop.sh
// names in VELKIN_XVFB_SCREEN): unlike an image read through X, it holds the pointer as the
// server draws it, so comparing the two around the pointer tells whether it is shown.
class ServerScreen {
 public:
  ServerScreen() {
    const char* path = std::getenv("VELKIN_XVFB_SCREEN");
    if (path == nullptr) return;
    path_ = path;
  }
  bool available() const { return !path_.empty(); }

  // Whether the pointer is drawn within `area` (root pixels): the memory differs from `shot`.
  bool pointerDrawn(const Screenshot& shot, const Rect& area) const {
    std::ifstream file(path_, std::ios::binary);
    std::vector<unsigned char> header(100);
    if (!file.read(reinterpret_cast<char*>(header.data()), 100)) return false;
    auto field = [&](int index) {  // the header's 32-bit fields, most significant byte first
      const unsigned char* b = &header[static_cast<std::size_t>(index) * 4];
      return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
             (std::uint32_t(b[2]) << 8) | b[3];
    };
    const std::uint32_t headerSize = field(0), bitsPerPixel = field(11), bytesPerLine = field(12),
                        colours = field(19);
    if (bitsPerPixel != 32) return false;
    const std::streamoff pixels = headerSize + colours * 12;
    for (int y = 0; y < int(area.size.height); ++y) {
      file.seekg(pixels + std::streamoff(area.origin.y + y) * bytesPerLine +
                 std::streamoff(area.origin.x) * 4);
      std::vector<unsigned char> row(std::size_t(area.size.width) * 4);
      if (!file.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size())))
        return false;
      for (int x = 0; x < int(area.size.width); ++x) {
        const unsigned char* p = &row[std::size_t(x) * 4];
        const Rgb inMemory{p[2], p[1], p[0]};
        if (!near(inMemory, shot.at(x, y), 0)) return true;
      }
    }
    return false;
  }

 private:
  std::string path_;
};

// The stroke's colour, a light red.
bool strokeColoured(Rgb colour) {
  return near(colour, {255, 122, 122}, 40);
}

// Xvfb with openbox, and an X client's window.
class X11Desktop : public Desktop {
 public:
  explicit X11Desktop(std::unique_ptr<X11Connection> display) : connection(std::move(display)) {}

  bool openClient(const Rect& geometry, std::string& whyNot) override {
    XSetWindowBackground(connection->display(), connection->root(), kDesktopColour);
    XClearWindow(connection->display(), connection->root());
    x11test::TestWindow::Options options;
    options.geometry = geometry;
    options.managedWithin = kWait;  // the first window of a new desktop waits for openbox
    client = x11test::TestWindow::open(options);
    if (!client) {
      whyNot = "the test window did not open";
      return false;
    }
    if (!x11test::focus(*connection, client->window())) {
      whyNot = "the test window did not take the focus";
      return false;
    }
    x11test::watch(*connection, client->window());
    return true;
  }
  Point clientCentre() override {
    auto area = X11Windows(*connection).clientGeometry(client->window()).value_or(Rect{});
    return {area.midX(), area.midY()};
  }
  std::optional<Rect> frame() override {
    return X11Windows(*connection).frameGeometry(client->window());
  }
  Rect workArea() override { return X11Windows(*connection).workArea().value_or(Rect{}); }
  bool waitFor(const std::function<bool()>& state, double seconds) override {
    return x11test::waitUntil(*connection, state, seconds);
  }
  bool clientReceived(const ReceivedKey& key) override {
    const unsigned wanted =
        (key.control ? ControlMask : 0) | (key.shift ? ShiftMask : 0) | (key.alt ? Mod1Mask : 0);
    const auto& events = client->events();
    return std::any_of(events.begin(), events.end(), [&](const ReceivedEvent& event) {
      return event.type == KeyPress &&
             event.keysym == XStringToKeysym(std::string(1, key.letter).c_str()) &&
             (event.state & (ControlMask | ShiftMask | Mod1Mask)) == wanted;
    });
  }
  int buttonPresses(unsigned button) override {
    int n = 0;
    for (const ReceivedEvent& event : client->events())
      if (event.type == ButtonPress && event.detail == button) ++n;
    return n;
  }
  std::string report() override {
    std::ostringstream text;
    if (auto states = X11Windows(*connection).states(client->window()))
      text << ", maximized " << states->maximizedHorz << "/" << states->maximizedVert;
    text << "\n--- the client received:";
    for (const ReceivedEvent& event : client->events()) {
      text << "\n  " << eventName(event.type) << " " << event.detail << " state 0x" << std::hex
           << event.state << std::dec;
      if (event.keysym != NoSymbol) text << " " << XKeysymToString(event.keysym);
    }
    return text.str();
  }
  // The program reaches the display through DISPLAY, which it inherits.
  void prepare(ProgramRun&) override {}

  std::unique_ptr<X11Connection> connection;
  std::unique_ptr<x11test::TestWindow> client;
};

// The cases only an X server shows, on the same window and program as the shared ones.
class X11EndToEnd : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto& x11 = static_cast<X11Desktop&>(*desktop);
    connection = x11.connection.get();
    client = x11.client.get();
  }
  bool clientReceives(const std::function<bool(const ReceivedEvent&)>& match) {
    return waitFor([&] {
      const auto& events = client->events();
      return std::any_of(events.begin(), events.end(), match);
    });
  }
  int buttonPresses(unsigned button) { return desktop->buttonPresses(button); }

  X11Connection* connection = nullptr;
  x11test::TestWindow* client = nullptr;
};

// A real scroll wheel turned while a letter is drawn reaches no application; once the fingers are
// off and the momentum moment has passed, it does again.
TEST_F(X11EndToEnd, ScrollingIsHeldBackWhileALetterIsDrawnAndReleasedAfter) {
  ASSERT_TRUE(run.play(hand().draw("/Up", 40, 1.5).wait(1.5), {"--stay"}));
  auto scroll = [&] {
    XTestFakeButtonEvent(connection->display(), 4, True, CurrentTime);
    XTestFakeButtonEvent(connection->display(), 4, False, CurrentTime);
    XSync(connection->display(), False);
  };
  ASSERT_TRUE(waitFor([&] { return pointerGrabbed(*connection); })) << "never held" << report();
  scroll();
  EXPECT_EQ(buttonPresses(4), 0) << "a scroll reached the window during the stroke" << report();
  ASSERT_TRUE(waitFor([&] { return !pointerGrabbed(*connection); })) << "never let go" << report();
  scroll();
  EXPECT_TRUE(clientReceives([](const ReceivedEvent& e) {
    return e.type == ButtonPress && e.detail == 4;
  })) << report();
  EXPECT_EQ(buttonPresses(4), 1) << report();
}

TEST_F(X11EndToEnd, TheOverlayDrawsTheStrokeAndShowsAQuestionMarkAfterAFailedOne) {
  run.bind({CharAction("/Up", ActionKind::maximize)});
  const Stroke scribble{{0, 0}, {1, 0.1}, {0, 0.3}, {1, 0.5}, {0, 0.6}, {1, 0.8}, {0.1, 1}};
  ASSERT_TRUE(run.play(hand().drawShape(scribble, 40, 2.0)));
  std::optional<Rect> square;
  std::string debug;  // the colours of the "?"'s corner
  // Mid-stroke: the square is on screen with the stroke drawn in it.
  EXPECT_TRUE(waitFor([&] {
    square = overlayOnScreen(*connection);
    if (!square) return false;
    Screenshot shot(*connection, *square);
    return shot && shot.count(0, 0, 220, 220, strokeColoured) > 200;
  })) << "no stroke on screen"
      << report();
  // After the failed stroke: a "?" in the square's lower right corner, in the colour of quiet
  // text, neither the desktop, the square's background nor the stroke.
  EXPECT_TRUE(waitFor([&] {
    square = overlayOnScreen(*connection);
    if (!square) return false;
    Screenshot shot(*connection, *square);
    if (!shot) return false;
    const Rgb background = shot.commonest(0, 0, 220, 220);
    debug = shot.summary(150, 170, 212, 216);
    return shot.count(150, 170, 212, 216, [&](Rgb c) {
      return !near(c, background, 25) && !strokeColoured(c) && std::abs(c.r - c.g) < 30 &&
             std::abs(c.g - c.b) < 30;
    }) > 20;
  })) << "no question mark; its corner showed "
      << debug << report();
  EXPECT_TRUE(waitFor([&] { return !overlayOnScreen(*connection); })) << report();
  expectCleanExit();
}

// In window mode the badge stands in for the pointer, which is hidden until the mode ends.
TEST_F(X11EndToEnd, ThePointerIsHiddenInWindowModeAndShownAgainAfter) {
  ServerScreen screen;
  ASSERT_TRUE(screen.available()) << "run through scripts/with-desktop.sh, which keeps Xvfb's "
                                     "screen in a file (VELKIN_XVFB_SCREEN)";
  ASSERT_TRUE(run.play(hand().wait(1.0).holdAndSlide(24, -10).wait(1.5).tap().wait(0.5)));
  const Rect around{{centre.x - 20, centre.y - 20}, {40, 40}};
  auto shown = [&] {
    Screenshot shot(*connection, around);
    return shot && screen.pointerDrawn(shot, around);
  };
  EXPECT_TRUE(waitFor(shown)) << "never shown at first" << report();
  EXPECT_TRUE(waitFor([&] { return !shown(); })) << "never hidden" << report();
  EXPECT_TRUE(waitFor(shown)) << "not shown again" << report();
  expectCleanExit();
  EXPECT_NE(run.log().find("탭 → 창 모드 끝"), std::string::npos) << report();
}

// The program lets go of every grab when it ends in the middle of a gesture: mid-stroke (the
// pointer) and in window mode (Escape and the right button).
TEST_F(X11EndToEnd, EveryGrabIsLetGoWhenTheProgramQuitsMidGesture) {
  struct Case {
    const char* what;
    Hand hand;
    std::function<bool(X11Connection&)> held;
  };
  std::vector<Case> cases;
  cases.push_back({"mid-stroke", hand().draw("/Up", 40, 1.0, /*lift=*/false), pointerGrabbed});
  cases.push_back(
      {"in window mode", hand().holdAndSlide(24, -10).wait(0.5), escapeOrRightButtonGrabbed});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun quitting;
    ASSERT_TRUE(quitting.play(c.hand));
    EXPECT_TRUE(waitFor([&] { return c.held(*connection); }))
        << "never held\n"
        << quitting.log() << quitting.output();
    EXPECT_EQ(quitting.waitForExit(kWait), std::optional<int>(0)) << quitting.output();
    EXPECT_FALSE(pointerGrabbed(*connection));
    EXPECT_FALSE(keyboardGrabbed(*connection));
    EXPECT_FALSE(escapeOrRightButtonGrabbed(*connection));
  }
}

// A signal (a service manager's SIGTERM, Ctrl+C, the end of the session) quits as the menu
// does: in window mode, every grab is let go and the single-instance socket goes; a second signal
// while the program quits cuts nothing short. The program then ends of the signal, as its sender
// expects.
TEST_F(X11EndToEnd, EachQuitSignalLetsGoOfEveryGrabAndRemovesTheSocket) {
  for (const QuitSignals& c : quitSignals()) {
    SCOPED_TRACE(c.what);
    ProgramRun quitting;
    ASSERT_TRUE(quitting.play(hand().holdAndSlide(24, -10).wait(0.5), {"--stay"}));
    const std::string socket = quitting.socket();
    ASSERT_TRUE(waitFor([&] {
      return escapeOrRightButtonGrabbed(*connection) && std::filesystem::exists(socket);
    })) << "never in window mode\n"
        << quitting.log() << quitting.output();
    quitting.send(c.sent);
    EXPECT_EQ(quitting.waitForExit(kWait), std::nullopt) << quitting.output();
    EXPECT_EQ(quitting.endedBy(), c.sent.front()) << quitting.output();
    EXPECT_FALSE(pointerGrabbed(*connection));
    EXPECT_FALSE(keyboardGrabbed(*connection));
    EXPECT_FALSE(escapeOrRightButtonGrabbed(*connection));
    EXPECT_FALSE(std::filesystem::exists(socket));
  }
}

}  // namespace

std::unique_ptr<Desktop> Desktop::open(std::string& whyNot, bool& skip) {
  auto connection = x11test::openDesktop(whyNot);
  skip = !connection;  // as the other X11 suites, when run without with-desktop.sh
  if (!connection) return nullptr;
  return std::make_unique<X11Desktop>(std::move(connection));
}

}  // namespace vt::e2e
