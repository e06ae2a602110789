// Holding back two-finger scrolling through KWin's input-device D-Bus objects.
//
// The headless KWin the tests run has no input devices at all (no libinput), so these tests put
// a stand-in for KWin's objects on the private session bus, with the same paths, interfaces and
// properties; the holder is pointed at it by bus name. Everything else is real: the bus, the
// property calls, the announcement of a new device and the state file. The stand-in answers on a
// thread of its own, as KWin would from its own process, since the holder waits for each answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "gesture/event_blocker.h"
#include "platform/kwin/kwin_event_tap.h"
#include "platform/kwin/kwin_scroll_hold.h"
#include "platform/posix/whole_file.h"
#include "platform/sim/sim_time.h"

namespace vt::test {
namespace {

const QString kStandIn = QStringLiteral("org.velkintouch.test.InputDevices");

class StandInManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
  Q_PROPERTY(QStringList devicesSysNames READ devicesSysNames)

 public:
  QStringList names;
  QStringList devicesSysNames() const { return names; }
};

class StandInDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
  Q_PROPERTY(bool touchpad READ touchpad)
  Q_PROPERTY(bool supportsScrollTwoFinger READ supportsScrollTwoFinger)
  Q_PROPERTY(bool scrollTwoFinger READ scrollTwoFinger WRITE setScrollTwoFinger)

 public:
  StandInDevice(bool isTouchpad, bool supports, bool on)
      : touchpad_(isTouchpad), supports_(supports), on_(on) {}
  bool touchpad() const { return touchpad_; }
  bool supportsScrollTwoFinger() const { return supports_; }
  bool scrollTwoFinger() const { return on_; }
  // A refusing device takes the call and keeps its setting, as libinput does for a method the
  // device does not have.
  void setScrollTwoFinger(bool on) {
    if (!refuses) on_ = on;
    ++writes;
  }
  int writes = 0;
  std::atomic<bool> refuses = false;

 private:
  bool touchpad_, supports_, on_;
};

class KWinScrollHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    standIn.start();
    bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in")));
    ASSERT_TRUE(bus->isConnected());
    ASSERT_TRUE(bus->registerService(kStandIn));
    add("event3", touchpad);
    add("event4", mouse);
    add("event5", scrollingOff);
    manager.moveToThread(&standIn);
    ASSERT_TRUE(bus->registerObject(QStringLiteral("/org/kde/KWin/InputDevice"), &manager,
                                    QDBusConnection::ExportAllProperties));
  }
  void TearDown() override {
    bus->unregisterService(kStandIn);
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    standIn.quit();
    standIn.wait();
  }

  void add(const std::string& name, StandInDevice& device) {
    device.moveToThread(&standIn);
    manager.names << QString::fromStdString(name);
    ASSERT_TRUE(bus->registerObject(
        QStringLiteral("/org/kde/KWin/InputDevice/") + QString::fromStdString(name), &device,
        QDBusConnection::ExportAllProperties));
  }
  // A device plugged in: there, and announced as KWin announces it.
  void plugIn(const std::string& name, StandInDevice& device) {
    add(name, device);
    QDBusMessage added = QDBusMessage::createSignal(
        QStringLiteral("/org/kde/KWin/InputDevice"),
        QStringLiteral("org.kde.KWin.InputDeviceManager"), QStringLiteral("deviceAdded"));
    added << QString::fromStdString(name);
    ASSERT_TRUE(bus->send(added));
  }

  std::string stateFile() const {
    return folder.filePath(QStringLiteral("held.json")).toStdString();
  }
  void writeNote(const std::string& text) const {
    std::FILE* file = std::fopen(stateFile().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
  }
  // The devices the note names now; none when it is gone.
  std::vector<std::string> noted() const {
    const std::optional<std::string> text = readWholeFile(stateFile(), readLimits::settings);
    if (!text) return {};
    return KWinScrollHold::parseNote(*text).value_or(std::vector<std::string>{"(garbled)"});
  }
  // Runs the main loop (where the holder hears KWin) until `done`, for at most ten seconds.
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
  }
  bool logged(const std::string& what) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(what) != std::string::npos;
    });
  }

  QTemporaryDir folder;
  QThread standIn;
  std::unique_ptr<QDBusConnection> bus;
  StandInManager manager;
  StandInDevice touchpad{true, true, true};
  StandInDevice mouse{false, false, false};
  StandInDevice scrollingOff{true, true, false};  // the user keeps it off: never touched
  std::vector<std::string> lines;
  KWinScrollHold::Log log = [this](const std::string& line) { lines.push_back(line); };
};

TEST_F(KWinScrollHoldTest, SwitchesTwoFingerScrollingOffAndBackOn) {
  KWinScrollHold hold(stateFile(), kStandIn, log);
  hold.hold(true);
  EXPECT_FALSE(touchpad.scrollTwoFinger());
  EXPECT_EQ(hold.held(), std::vector<std::string>{"event3"});
  // What was switched off is noted, readable by the user alone.
  struct stat info {};
  ASSERT_EQ(::stat(stateFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  hold.hold(true);  // already held: nothing more
  EXPECT_EQ(touchpad.writes, 1);
  hold.hold(false);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
  EXPECT_EQ(mouse.writes, 0);
  EXPECT_EQ(scrollingOff.writes, 0);
  EXPECT_FALSE(scrollingOff.scrollTwoFinger());
}

TEST_F(KWinScrollHoldTest, GivesBackOnDestructionAndAfterARunThatDiedHolding) {
  {
    KWinScrollHold hold(stateFile(), kStandIn, log);
    hold.hold(true);
  }
  EXPECT_TRUE(touchpad.scrollTwoFinger());

  // A run that died while holding leaves the touchpad off and its note behind; the next start
  // gives it back before anything else.
  auto died = std::make_unique<KWinScrollHold>(stateFile(), kStandIn, log);
  died->hold(true);
  ASSERT_FALSE(touchpad.scrollTwoFinger());
  KWinScrollHold next(stateFile(), kStandIn, log);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
  died.reset();
  EXPECT_TRUE(touchpad.scrollTwoFinger());
}

TEST_F(KWinScrollHoldTest, ANoteNamingSomethingElseIsNotFollowed) {
  writeNote(R"({"twoFingerScrollingOff": ["event5", "../../org/x", 7]})");
  KWinScrollHold hold(stateFile(), kStandIn, log);
  // event5 is named, so it is switched on; the other entries are no device names.
  EXPECT_TRUE(scrollingOff.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
}

// A touchpad that is not there at start (plugged in later, or KWin's input not up yet) keeps its
// place in the note through later holds, and gets its scrolling back once KWin announces it.
TEST_F(KWinScrollHoldTest, AMissingDeviceKeepsTheNoteUntilItAppears) {
  touchpad.setScrollTwoFinger(false);
  writeNote(R"({"twoFingerScrollingOff": ["event3", "event6"]})");
  KWinScrollHold hold(stateFile(), kStandIn, log);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_EQ(hold.owed(), std::vector<std::string>{"event6"});
  EXPECT_EQ(noted(), std::vector<std::string>{"event6"});
  EXPECT_TRUE(logged("event6 (장치 없음)")) << testing::PrintToString(lines);

  // Holding and giving back event3 meanwhile leaves event6 noted.
  hold.hold(true);
  EXPECT_EQ(noted(), (std::vector<std::string>{"event6", "event3"}));
  hold.hold(false);
  EXPECT_EQ(noted(), std::vector<std::string>{"event6"});

  StandInDevice late{true, true, false};
  plugIn("event6", late);
  EXPECT_TRUE(waitFor([&] { return late.scrollTwoFinger(); }));
  EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(stateFile()); }));
  EXPECT_TRUE(hold.owed().empty());
  EXPECT_TRUE(logged("돌려줌: event6"));
  bus->unregisterObject(QStringLiteral("/org/kde/KWin/InputDevice/event6"));
}

// A device that takes the call but keeps scrolling off has not got it back: the note stays, for
// a give-back at the end of a hold as for one at start, until a later start succeeds.
TEST_F(KWinScrollHoldTest, ADeviceThatRefusesKeepsTheNote) {
  {
    KWinScrollHold hold(stateFile(), kStandIn, log);
    hold.hold(true);
    touchpad.refuses = true;
    hold.hold(false);
    EXPECT_FALSE(touchpad.scrollTwoFinger());
    EXPECT_EQ(hold.owed(), std::vector<std::string>{"event3"});
    EXPECT_EQ(noted(), std::vector<std::string>{"event3"});
    EXPECT_TRUE(logged("event3 (설정이 바뀌지 않음)")) << testing::PrintToString(lines);
  }
  EXPECT_EQ(noted(), std::vector<std::string>{"event3"});  // nothing held, the debt kept
  {
    KWinScrollHold again(stateFile(), kStandIn, log);
    EXPECT_EQ(noted(), std::vector<std::string>{"event3"});
  }
  touchpad.refuses = false;
  KWinScrollHold last(stateFile(), kStandIn, log);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
}

// The note names a few dozen devices at most: a longer list is cut to its first ones, anything
// that is no note is left aside, and holding never notes (or switches off) more.
TEST_F(KWinScrollHoldTest, TheNoteNamesAtMostThirtyTwoDevices) {
  auto list = [](int from, int count) {
    std::vector<std::string> names;
    for (int i = from; i < from + count; ++i) names.push_back("event" + std::to_string(i));
    return names;
  };
  auto note = [](const std::vector<std::string>& names) {
    return nlohmann::json{{"twoFingerScrollingOff", names}}.dump();
  };
  using Names = std::optional<std::vector<std::string>>;
  const struct {
    const char* what;
    std::string text;
    Names names;
  } cases[] = {
      {"forty names", note(list(10, 40)), list(10, 32)},
      {"repeated names", note({"event3", "event3", "event4"}), Names{{"event3", "event4"}}},
      {"longer than a note", note(list(10, 2000)), std::nullopt},
      {"not JSON", "{\"twoFingerScrollingOff\": [\"event3\"", std::nullopt},
      {"no list", R"({"twoFingerScrollingOff": "event3"})", std::nullopt},
      {"a list alone", R"(["event3"])", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(KWinScrollHold::parseNote(c.text), c.names) << c.what;

  // A garbled note does not stop the start, and goes.
  writeNote(std::string(100000, '['));
  {
    KWinScrollHold hold(stateFile(), kStandIn, log);
    EXPECT_FALSE(std::filesystem::exists(stateFile()));
    EXPECT_TRUE(logged("읽을 수 없어 지움"));
  }

  std::deque<StandInDevice> many;
  for (const std::string& name : list(10, 40)) add(name, many.emplace_back(true, true, true));
  KWinScrollHold hold(stateFile(), kStandIn, log);
  hold.hold(true);
  EXPECT_EQ(hold.held().size(), KWinScrollHold::kMostDevices);
  EXPECT_EQ(noted(), hold.held());
  hold.hold(false);
  EXPECT_TRUE(std::all_of(many.begin(), many.end(),
                          [](const StandInDevice& device) { return device.scrollTwoFinger(); }));
  for (const std::string& name : list(10, 40))
    bus->unregisterObject(QStringLiteral("/org/kde/KWin/InputDevice/") +
                          QString::fromStdString(name));
}

// The tap follows the blocker's flags: scrolling is held while a gesture is under way and through
// the momentum time after it, on virtual time.
TEST_F(KWinScrollHoldTest, TheTapHoldsScrollingThroughTheGestureAndItsMomentum) {
  SimTime time;
  std::vector<std::string> logged;
  KWinEventTap tap(time, time, nullptr, stateFile(), kStandIn,
                   [&logged](const std::string& line) { logged.push_back(line); });
  // Wayland shows no other client's events: no tap, said once however often it is tried.
  auto pass = [](const TapEvent&) { return TapDecision::pass; };
  EXPECT_FALSE(tap.create(EventBlocker::kEventMask, pass));
  EXPECT_FALSE(tap.create(EventBlocker::kEventMask, pass));
  EXPECT_EQ(logged, std::vector<std::string>{KWinEventTap::kLogLine});

  tap.stateChanged({.blocking = true});
  EXPECT_FALSE(touchpad.scrollTwoFinger());
  const double until = time.now() + EventBlocker::kMomentumWindow;
  tap.stateChanged({.blocking = false, .suppressMomentumUntil = until});
  EXPECT_FALSE(touchpad.scrollTwoFinger());
  time.advance(EventBlocker::kMomentumWindow - 0.01);
  EXPECT_FALSE(touchpad.scrollTwoFinger());
  time.advance(0.02);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_EQ(touchpad.writes, 2);

  // A new gesture within the momentum time keeps it held, with no flicker in between.
  tap.stateChanged({.blocking = true});
  tap.stateChanged({.blocking = false, .suppressMomentumUntil = time.now() + 0.8});
  time.advance(0.5);
  tap.stateChanged({.blocking = true});
  time.advance(0.5);
  EXPECT_FALSE(touchpad.scrollTwoFinger());
  EXPECT_EQ(touchpad.writes, 3);
  tap.stateChanged({});
  EXPECT_TRUE(touchpad.scrollTwoFinger());
}

}  // namespace
}  // namespace vt::test

#include "scroll_hold_test.moc"
