// Holding back two-finger scrolling through KWin's input-device D-Bus objects.
//
// The headless KWin the tests run has no input devices at all (no libinput), so these tests put
// a stand-in for KWin's objects on the private session bus, with the same paths, interfaces and
// properties; the holder is pointed at it by bus name. Everything else is real: the bus, the
// property calls and the state file. The stand-in answers on a thread of its own, as KWin would
// from its own process, since the holder waits for each answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <memory>

#include "gesture/event_blocker.h"
#include "platform/kwin/kwin_event_tap.h"
#include "platform/kwin/kwin_scroll_hold.h"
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
  void setScrollTwoFinger(bool on) {
    on_ = on;
    ++writes;
  }
  int writes = 0;

 private:
  bool touchpad_, supports_, on_;
};

class KWinScrollHoldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (QObject* object :
         std::initializer_list<QObject*>{&manager, &touchpad, &mouse, &scrollingOff})
      object->moveToThread(&standIn);
    standIn.start();
    bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in")));
    ASSERT_TRUE(bus->isConnected());
    ASSERT_TRUE(bus->registerService(kStandIn));
    add("event3", touchpad);
    add("event4", mouse);
    add("event5", scrollingOff);
    ASSERT_TRUE(bus->registerObject(QStringLiteral("/org/kde/KWin/InputDevice"), &manager,
                                    QDBusConnection::ExportAllProperties));
  }
  void TearDown() override {
    bus->unregisterService(kStandIn);
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    standIn.quit();
    standIn.wait();
  }

  void add(const char* name, StandInDevice& device) {
    manager.names << QString::fromLatin1(name);
    ASSERT_TRUE(bus->registerObject(
        QStringLiteral("/org/kde/KWin/InputDevice/") + QString::fromLatin1(name), &device,
        QDBusConnection::ExportAllProperties));
  }

  std::string stateFile() const {
    return folder.filePath(QStringLiteral("held.json")).toStdString();
  }

  QTemporaryDir folder;
  QThread standIn;
  std::unique_ptr<QDBusConnection> bus;
  StandInManager manager;
  StandInDevice touchpad{true, true, true};
  StandInDevice mouse{false, false, false};
  StandInDevice scrollingOff{true, true, false};  // the user keeps it off: never touched
};

TEST_F(KWinScrollHoldTest, SwitchesTwoFingerScrollingOffAndBackOn) {
  KWinScrollHold hold(stateFile(), kStandIn);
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
    KWinScrollHold hold(stateFile(), kStandIn);
    hold.hold(true);
  }
  EXPECT_TRUE(touchpad.scrollTwoFinger());

  // A run that died while holding leaves the touchpad off and its note behind; the next start
  // gives it back before anything else.
  auto died = std::make_unique<KWinScrollHold>(stateFile(), kStandIn);
  died->hold(true);
  ASSERT_FALSE(touchpad.scrollTwoFinger());
  KWinScrollHold next(stateFile(), kStandIn);
  EXPECT_TRUE(touchpad.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
  died.reset();
  EXPECT_TRUE(touchpad.scrollTwoFinger());
}

TEST_F(KWinScrollHoldTest, ANoteNamingSomethingElseIsNotFollowed) {
  {
    std::FILE* file = std::fopen(stateFile().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(R"({"twoFingerScrollingOff": ["event5", "../../org/x", 7]})", file);
    std::fclose(file);
  }
  KWinScrollHold hold(stateFile(), kStandIn);
  // event5 is named, so it is switched on; the other entries are no device names.
  EXPECT_TRUE(scrollingOff.scrollTwoFinger());
  EXPECT_FALSE(std::filesystem::exists(stateFile()));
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
