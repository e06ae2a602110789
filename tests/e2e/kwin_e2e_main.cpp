// The end-to-end cases on KWin: a headless `kwin_wayland --virtual` with its own session bus
// (scripts/with-kwin.sh), the Wayland test client of the KWin tests, KWin's own answers about its
// window (getWindowInfo) and what the client prints. No X server is involved.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "end_to_end.h"
#include "kwin/kwin_fixture.h"
#include "platform/kwin/kwin_session.h"

namespace vt::e2e {
namespace {

// The KWin tests' fixture, lent to the desktop for its client, KWin's answers and the first
// placing of the window.
class KWinHelper : public test::KWinFixture {
 public:
  using KWinFixture::clients;
  using KWinFixture::frameOf;
  using KWinFixture::openWindow;
  using KWinFixture::output;
  using KWinFixture::session;
  using KWinFixture::SetUp;
  using KWinFixture::TearDown;
  using KWinFixture::windowInfo;
  void TestBody() override {}
};

// How long the desktop waits for KWin and the client while it sets the window up.
constexpr std::chrono::milliseconds kSessionWait{static_cast<int>(kWait * 1000)};

// Qt's numbers for the modifiers and the pointer's buttons, as the test client prints them.
constexpr long kShift = 0x02000000, kControl = 0x04000000, kAlt = 0x08000000;

int qtButton(unsigned xButton) {
  switch (xButton) {
    case 1:
      return 1;  // Qt::LeftButton
    case 2:
      return 4;  // Qt::MiddleButton
    case 3:
      return 2;  // Qt::RightButton
    default:
      return 0;
  }
}

class KWinDesktop : public Desktop {
 public:
  ~KWinDesktop() override { kwin_.TearDown(); }

  bool openClient(const Rect& geometry, std::string& whyNot) override {
    kwin_.SetUp();
    if (!kwin_.session) {
      whyNot = "the script did not load into KWin";
      return false;
    }
    const std::string title = "velkin e2e";
    id_ = kwin_.openWindow(title);
    // On a loaded machine a Qt client may take longer to map its window than the KWin tests
    // wait; the client is running, so its window is waited for as long as the program is.
    if (id_.empty() && !kwin_.clients.empty()) {
      kwin_.session->waitUntil(
          [&] {
            for (const KWinWindow& window : kwin_.session->state().windows)
              if (window.caption == title) id_ = window.id;
            return !id_.empty();
          },
          kSessionWait);
    }
    if (id_.empty()) {
      whyNot = "KWin never reported the test window";
      return false;
    }
    // Placed through the program's script, which the test then unloads: the program loads its
    // own at start, and only one may report.
    kwin_.session->send(kwincommand::frame(id_, geometry));
    kwin_.session->send(kwincommand::activate(id_));
    // KWin's answer changes with its own work, which the script reports.
    if (!kwin_.session->waitUntil([&] { return frame() == geometry; }, kSessionWait)) {
      whyNot = "KWin did not place the test window";
      return false;
    }
    if (!kwin_.session->waitUntil([&] { return kwin_.session->state().active == id_; },
                                  kSessionWait)) {
      whyNot = "the test window did not become active";
      return false;
    }
    workArea_ = kwin_.session->state().screens.front().maximizeArea;
    centre_ = {geometry.midX(), geometry.midY()};
    kwin_.session.reset();
    return true;
  }
  Point clientCentre() override { return centre_; }
  std::optional<Rect> frame() override {
    const QVariantMap info = KWinHelper::windowInfo(id_);
    if (info.isEmpty()) return std::nullopt;
    return KWinHelper::frameOf(info);
  }
  Rect workArea() override { return workArea_; }
  bool waitFor(const std::function<bool()>& state, double seconds) override {
    // KWin and the client answer on their own sockets; both are read at each turn of the loop.
    QEventLoop loop;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, &loop, &QEventLoop::quit);
    turn.start(20);
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    while (!state()) {
      if (deadline.hasExpired()) return false;
      loop.exec();
    }
    return true;
  }
  bool clientReceived(const ReceivedKey& key) override {
    const long wanted =
        (key.control ? kControl : 0) | (key.shift ? kShift : 0) | (key.alt ? kAlt : 0);
    const int qtKey = std::toupper(static_cast<unsigned char>(key.letter));
    for (const std::string& line : lines("key ")) {
      // "key <code> <text> <modifiers>", where the text may be empty or a control character.
      std::istringstream words(line.substr(4));
      int code = 0;
      words >> code;
      const long modifiers = std::stol(line.substr(line.rfind(' ') + 1));
      if (code == qtKey && (modifiers & (kControl | kShift | kAlt)) == wanted) return true;
    }
    return false;
  }
  int buttonPresses(unsigned button) override {
    int n = 0;
    for (const std::string& line : lines("press "))
      if (std::stoi(line.substr(6)) == qtButton(button)) ++n;
    return n;
  }
  std::string report() override { return "\n--- the client printed:\n" + kwin_.output(0); }
  // The program picks Qt's platform itself, as it does for a user (Wayland here): window mode's
  // surface, which sees the click and Escape that end it, is one of its windows.
  void prepare(ProgramRun&) override {}

 private:
  std::vector<std::string> lines(const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream text(kwin_.output(0));
    for (std::string line; std::getline(text, line);)
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }

  KWinHelper kwin_;
  std::string id_;
  Rect workArea_;
  Point centre_;
};

// KWin grants its fake input only to the programs whose desktop entry asks for it: a copy of the
// program elsewhere has none, and says so instead of playing nothing.
TEST(KWinPlay, WithoutFakeInputThePlayEndsWithTheReason) {
  ProgramRun run;
  const std::string copy = run.folder() + "/velkintouch";
  std::error_code failed;
  std::filesystem::create_hard_link(VELKIN_PROGRAM, copy, failed);
  if (failed) std::filesystem::copy_file(VELKIN_PROGRAM, copy, failed);
  ASSERT_FALSE(failed) << failed.message();
  run.useProgram(copy);
  run.setVariable("QT_QPA_PLATFORM", "offscreen");
  ASSERT_TRUE(run.play(Hand().pointerTo({100, 100}).tap()));
  EXPECT_EQ(run.waitForExit(kWait), std::optional<int>(1)) << run.output();
  EXPECT_NE(run.output().find("velkintouch: cannot play the recording: KWin offers no fake input "
                              "to this program"),
            std::string::npos)
      << run.output();
}

bool scriptLoaded() {
  const QDBusMessage answer = test::KWinFixture::callKWin(
      QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"),
      QStringLiteral("isScriptLoaded"), {QString::fromLatin1(KWinSession::kPluginName)});
  return !answer.arguments().isEmpty() && answer.arguments().front().toBool();
}

// A signal (a service manager's SIGTERM, Ctrl+C, the end of the session) quits as the menu does:
// the program's KWin script is unloaded and its single-instance socket goes, also when a second
// signal comes while it quits; it then ends of the signal, as its sender expects.
TEST(KWinPlay, EachQuitSignalUnloadsTheScriptAndRemovesTheSocket) {
  const auto wait = std::chrono::milliseconds(static_cast<int>(kWait * 1000));
  for (const QuitSignals& c : quitSignals()) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(scriptLoaded());
    ProgramRun run;
    ASSERT_TRUE(run.play(Hand().pointerTo({100, 100}).wait(0.3), {"--stay"}));
    const std::string socket = run.socket();
    ASSERT_TRUE(test::KWinFixture::waitFor(
        [&] { return scriptLoaded() && std::filesystem::exists(socket); }, wait))
        << "the program did not start\n"
        << run.output();
    run.send(c.sent);
    EXPECT_EQ(run.waitForExit(kWait), std::nullopt) << run.output();
    EXPECT_EQ(run.endedBy(), c.sent.front()) << run.output();
    EXPECT_FALSE(scriptLoaded());
    EXPECT_FALSE(std::filesystem::exists(socket));
  }
}

}  // namespace

std::unique_ptr<Desktop> Desktop::open(std::string& whyNot, bool& skip) {
  skip = false;
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    whyNot = "no KWin session; run through scripts/with-kwin.sh";
    return nullptr;
  }
  return std::make_unique<KWinDesktop>();
}

}  // namespace vt::e2e

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The test's side needs no window of its own: an event loop and the session bus.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The programs the tests start choose their own.
  qunsetenv("QT_QPA_PLATFORM");
  return RUN_ALL_TESTS();
}
