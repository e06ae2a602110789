// The program's stroke overlay on a real KWin: the real Qt panel in a client of its own (Qt on
// Wayland), checked through KWin's own stacking order, active window and input.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <cstring>

#include "fake-input-client-protocol.h"
#include "kwin/kwin_fixture.h"
#include "kwin/stacking_probe.h"
#include "platform/kwin/kwin_state.h"

namespace vt::test {
namespace {

constexpr double kScreenHeight = 800;  // with-kwin.sh's virtual screen
constexpr double kSide = 200;

// A pointer of KWin's fake input: moves to a point and clicks there, as a user's mouse would.
class FakePointer {
 public:
  FakePointer() {
    display_ = wl_display_connect(nullptr);
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener{
        [](void* data, wl_registry* globals, std::uint32_t name, const char* offered,
           std::uint32_t version) {
          auto* self = static_cast<FakePointer*>(data);
          if (std::strcmp(offered, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
            self->input_ = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(globals, name, &org_kde_kwin_fake_input_interface, 3));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip(display_);
    if (input_) org_kde_kwin_fake_input_authenticate(input_, "VelkinTouch tests", "clicks");
  }
  ~FakePointer() {
    if (input_) org_kde_kwin_fake_input_destroy(input_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }
  bool available() const { return input_ != nullptr; }
  void moveTo(Point at) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input_, wl_fixed_from_double(at.x),
                                                    wl_fixed_from_double(at.y));
    wl_display_roundtrip(display_);
  }
  void click() {
    org_kde_kwin_fake_input_button(input_, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(input_, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    wl_display_roundtrip(display_);
  }

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* input_ = nullptr;
};

// What KWin shows at a point of the screen, through its own screenshot interface (the test
// program's desktop entry, written by with-kwin.sh, allows it); black when KWin refuses.
QColor shownAt(Point at) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return Qt::black;
  QDBusMessage reply = KWinFixture::callKWin(
      QStringLiteral("/org/kde/KWin/ScreenShot2"), QStringLiteral("org.kde.KWin.ScreenShot2"),
      QStringLiteral("CaptureArea"),
      {int(at.x), int(at.y), 1u, 1u, QVariantMap(),
       QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))});
  ::close(ends[1]);
  QByteArray data;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) data.append(buffer, n);
  ::close(ends[0]);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    ADD_FAILURE() << "no screenshot: " << reply.errorMessage().toStdString();
    return Qt::black;
  }
  const QVariantMap results = qdbus_cast<QVariantMap>(reply.arguments().front());
  const QImage image(reinterpret_cast<const uchar*>(data.constData()),
                     results.value(QStringLiteral("width")).toInt(),
                     results.value(QStringLiteral("height")).toInt(),
                     results.value(QStringLiteral("stride")).toInt(),
                     QImage::Format(results.value(QStringLiteral("format")).toInt()));
  if (image.isNull() || data.size() < image.sizeInBytes()) return Qt::black;
  return image.pixelColor(0, 0);
}

class KWinOverlay : public KWinFixture {
 protected:
  void SetUp() override {
    KWinFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(probe.start()) << "KWin did not take the test's stacking script";
    overlay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    overlay.setProcessEnvironment(environment);
    overlay.start(QStringLiteral(VELKIN_KWIN_TEST_OVERLAY), {});
    ASSERT_TRUE(overlay.waitForStarted());
  }
  void TearDown() override {
    overlay.kill();
    overlay.waitForFinished(2000);
    KWinFixture::TearDown();
  }

  // Tells the overlay client to show its panel with its top-left corner at `topLeft` (KWin's
  // coordinates, y down) and waits until it says so.
  void show(Point topLeft) {
    const double y = kScreenHeight - topLeft.y - kSide;
    overlay.write(QStringLiteral("show %1 %2 %3\n").arg(topLeft.x).arg(y).arg(kSide).toUtf8());
    ASSERT_TRUE(waitForOverlay("shown"));
  }
  bool waitForOverlay(const std::string& text) {
    return session->waitUntil(
        [&] {
          overlayOutput += overlay.readAllStandardOutput().toStdString();
          const auto at = overlayOutput.find(text);
          if (at == std::string::npos) return false;
          overlayOutput.erase(0, at + text.size());
          return true;
        },
        kWait);
  }
  // Waits for a report of KWin's stacking order for which `done` holds.
  bool waitForProbe(const std::function<bool()>& done) {
    return probe.waitFor(done, int(kWait.count()));
  }
  qint64 overlayPid() const { return overlay.processId(); }
  qint64 clientPid(std::size_t index) const { return clients[index]->processId(); }

  // Whether KWin's screen shows the overlay's box (drawn in a colour of its own) at `topLeft`.
  static bool boxDrawnAt(Point topLeft) {
    const QColor colour = shownAt({topLeft.x + 150, topLeft.y + 150});
    return std::abs(colour.red() - 26) < 8 && std::abs(colour.green() - 153) < 8 &&
           std::abs(colour.blue() - 230) < 8;
  }

  // Whether KWin shows the overlay at `topLeft`, as an on-screen display off the task bar and
  // the switcher, above the client's window, with the client's window active.
  bool overlayAboveClient(Point topLeft) {
    const StackingProbe::Window* shown = probe.window(overlayPid());
    return shown != nullptr && shown->frame == Rect{topLeft, {kSide, kSide}} &&
           shown->onScreenDisplay && shown->skipTaskbar && shown->skipSwitcher &&
           probe.place(overlayPid()) > probe.place(clientPid(0)) && probe.activePid == clientPid(0);
  }

  StackingProbe probe;
  QProcess overlay;
  std::string overlayOutput;
};

TEST_F(KWinOverlay, StaysAboveNormalAndFullScreenWindowsWithoutTakingFocus) {
  const std::string id = openWindow("velkin below");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  const Point topLeft{300, 150};
  show(topLeft);
  EXPECT_TRUE(waitForProbe([&] { return overlayAboveClient(topLeft); }))
      << "overlay at place " << probe.place(overlayPid()) << ", client at "
      << probe.place(clientPid(0)) << ", active pid " << probe.activePid;
  EXPECT_TRUE(waitForProbe([&] { return boxDrawnAt(topLeft); }));

  // A full-screen window goes above the normal ones; the overlay stays above it.
  session->send(kwincommand::fullScreen(id, true));
  ASSERT_TRUE(waitForProbe([&] {
    const StackingProbe::Window* client = probe.window(clientPid(0));
    return client != nullptr && client->fullScreen;
  }));
  EXPECT_TRUE(waitForProbe([&] { return overlayAboveClient(topLeft); }))
      << "overlay at place " << probe.place(overlayPid()) << ", client at "
      << probe.place(clientPid(0)) << ", active pid " << probe.activePid;
  EXPECT_TRUE(waitForProbe([&] { return boxDrawnAt(topLeft); }))
      << "KWin shows " << shownAt({topLeft.x + 150, topLeft.y + 150}).name().toStdString();
}

TEST_F(KWinOverlay, ShownAgainElsewhereItIsStillAnOnScreenDisplay) {
  // Qt gives the window a new Wayland surface each time it is shown.
  const std::string id = openWindow("velkin below");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(session->waitUntil([&] { return session->state().active == id; }, kWait));
  show({100, 100});
  ASSERT_TRUE(waitForProbe([&] { return overlayAboveClient({100, 100}); }));
  overlay.write("hide\n");
  ASSERT_TRUE(waitForOverlay("hidden"));
  ASSERT_TRUE(waitForProbe([&] { return probe.window(overlayPid()) == nullptr; }));
  show({700, 400});
  EXPECT_TRUE(waitForProbe([&] {
    return overlayAboveClient({700, 400});
  })) << "overlay frame x "
      << (probe.window(overlayPid()) ? probe.window(overlayPid())->frame.origin.x : -1);
}

TEST_F(KWinOverlay, AClickOnItReachesTheWindowBelow) {
  // The headless KWin has no mouse: its seat offers clients a pointer once fake input has one.
  FakePointer pointer;
  ASSERT_TRUE(pointer.available()) << "KWin offers no fake input to the tests";
  const std::string id = openWindow("velkin below");
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(waitForOutput(0, "shown"));
  session->send(kwincommand::fullScreen(id, true));
  ASSERT_TRUE(waitForInfo(id, [](const QVariantMap& info) {
    return frameOf(info) == Rect{{0, 0}, {1280, kScreenHeight}};
  }));
  const Point topLeft{500, 300};
  show(topLeft);
  ASSERT_TRUE(waitForProbe([&] { return overlayAboveClient(topLeft); }));

  // KWin gives its seat a pointer at fake input's first motion, and a client learns of the
  // pointer when it next moves over its window, through the overlay.
  const Point centre{topLeft.x + kSide / 2, topLeft.y + kSide / 2};
  bool nudged = false;
  ASSERT_TRUE(session->waitUntil(
      [&] {
        pointer.moveTo({centre.x + (nudged ? 1 : 0), centre.y});
        nudged = !nudged;
        return output(0).find("enter\n") != std::string::npos;
      },
      kWait))
      << output(0);
  pointer.moveTo(centre);
  pointer.click();
  EXPECT_TRUE(waitForOutput(0, "press 1 600 400\n")) << output(0);
  EXPECT_TRUE(waitForProbe([&] { return probe.activePid == clientPid(0); }));
}

}  // namespace
}  // namespace vt::test
