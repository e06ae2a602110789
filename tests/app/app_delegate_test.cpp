/*
 * Drives AppDelegate through the EngineFixture with a simulated touch source, desktop
 * notifications, an updater and a settings window that records its calls. launch() builds the
 * delegate over the fixture's services and calls applicationDidFinishLaunching, which fills the
 * status menu, starts the trackpad and asks for accessibility permission. The tests check menu
 * rows and check marks, notifications, the timing of reconnects and permission polls, switching
 * off, quitting, reuse of the settings window, and which desktop notifications get observers.
 * titles() and every app reference need a launched delegate.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include "app/settings_window_host.h"
#include "platform/sim/sim_desktop_notifications.h"
#include "platform/sim/sim_touch_source.h"
#include "support/engine_fixture.h"
#include "update/updater.h"

namespace vt {
namespace {

// Counts create and show calls and keeps the willClose callback, so a test can close the window by
// calling it.
class RecordingSettingsWindow : public SettingsWindowHost {
 public:
  void create(std::function<void()> willClose) override {
    ++created;
    close = std::move(willClose);
  }
  void show() override { ++shown; }
  int created = 0;
  int shown = 0;
  std::function<void()> close;
};

class AppDelegateTest : public EngineFixture {
 protected:
  // The version string shows up in the update row. Accessibility starts untrusted, so each launch
  // begins by waiting for permission.
  AppDelegateTest() {
    sim.application.setInfo("CFBundleShortVersionString", "1.2");
    sim.accessibility.setTrusted(false);
  }
  // Replaces any earlier delegate. The returned reference stays valid only while the delegate
  // member holds it.
  AppDelegate& launch(std::vector<std::string> arguments = {}) {
    delegate = std::make_unique<AppDelegate>(
        AppDelegate::Services{sim.time, config, engine, touchSource, blocker, overlay, cursor,
                              sim.accessibility, updater, sim.application, notifications,
                              settingsWindow, settingsVisibility, debugLog},
        std::move(arguments));
    delegate->applicationDidFinishLaunching();
    return *delegate;
  }
  // Separators appear as empty titles, so row positions in the expected lists count them.
  std::vector<std::string> titles() {
    std::vector<std::string> result;
    for (const auto& item : delegate->statusMenu().items()) result.push_back(item.title);
    return result;
  }

  SimTouchSource touchSource{sim.time};
  SimDesktopNotifications notifications;
  RecordingSettingsWindow settingsWindow;
  Updater updater{{sim.time, sim.background, sim.files(), sim.processes, sim.defaults, sim.http,
                   sim.archive, sim.updateVerifier, sim.application, sim.dialogs},
                  "https://updates.example.com"};
  // Declared last, so it is destroyed before the members it was given by reference.
  std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchBuildsTheMenuStartsTheTrackpadAndWaitsForThePermission) {
  AppDelegate& app = launch();
  // kSettings is a fixed index, while rows that can appear or vanish are found with indexOf.
  EXPECT_EQ(titles(), (std::vector<std::string>{"켜짐", "", "설정…", "트랙패드 다시 연결", "",
                                                "업데이트 확인 (버전 1.2)", "종료"}));
  EXPECT_EQ(app.statusMenu().items()[StatusMenu::kSettings].keyEquivalent, ",");
  EXPECT_EQ(
      app.statusMenu().items().at(app.statusMenu().indexOf(StatusMenuRow::quit)).keyEquivalent,
      "q");
  EXPECT_FALSE(app.statusMenu().dimmed());
  EXPECT_EQ(touchSource.startCount(), 1);
  // The first permission check prompts once, and the delegate then waits without blocking.
  EXPECT_EQ(sim.accessibility.prompts(), 1);
  EXPECT_TRUE(app.waitingForPermission());
  // No settings window is made at launch unless the arguments ask for one.
  EXPECT_EQ(settingsWindow.created, 0);

  // Frames from the trackpad reach the engine.
  touchSource.deliver(frame({{1, 3, 40, 40}, {2, 3, 75, 40}}));
  // Frames are handled on the simulated run loop; two touches leave the engine undecided.
  sim.time.runUntilIdle();
  EXPECT_EQ(mode(), GestureEngine::Mode::undecided);
}

// Without a readable touchpad the user is told why: a disabled menu line, one notification at
// start, and what a reconnect found.
TEST_F(AppDelegateTest, AMissingTouchpadIsShownInTheMenuAndToldAtStartAndOnReconnect) {
  const std::string problem = "트랙패드를 열 수 없습니다: input 그룹";
  // A non-empty message marks the source as unavailable. The text becomes a disabled menu row and
  // the body of the start notification.
  touchSource.setUnavailable(problem);
  AppDelegate& app = launch();
  EXPECT_EQ(titles(), (std::vector<std::string>{"켜짐", "", "설정…", "트랙패드 다시 연결", problem,
                                                "", "업데이트 확인 (버전 1.2)", "종료"}));
  const StatusMenuItem& line =
      app.statusMenu().items().at(app.statusMenu().indexOf(StatusMenuRow::touchpadProblem));
  EXPECT_FALSE(line.enabled);
  EXPECT_EQ(
      notifications.shown,
      (std::vector<std::pair<std::string, std::string>>{{AppDelegate::kNoTouchpadTitle, problem}}));

  // Still missing: said again; found: the line goes and the user hears so.
  app.reconnect();
  // A reconnect restarts the source only after kReconnectDelaySeconds; each attempt that still
  // fails notifies again with the same problem.
  sim.time.advance(AppDelegate::kReconnectDelaySeconds);
  EXPECT_EQ(notifications.shown.size(), 2u);
  EXPECT_EQ(notifications.shown.back().second, problem);
  // An empty message makes the source available again.
  touchSource.setUnavailable("");
  // Opening the menu first sets the toggle's check mark, which the rebuild after the reconnect
  // must keep.
  app.statusMenu().menuWillOpen();
  app.reconnect();
  sim.time.advance(AppDelegate::kReconnectDelaySeconds);
  EXPECT_EQ(notifications.shown.back().first, AppDelegate::kTouchpadFoundTitle);
  // Seven rows: the problem row is gone.
  EXPECT_EQ(titles().size(), 7u);
  EXPECT_TRUE(app.statusMenu().items()[StatusMenu::kToggle].checked);  // kept through the change
}

// A problem is told once as a notification and stays in the menu, the latest in place of the one
// before, with the check mark kept; a played recording shows in the menu and the tooltip only
// while it plays.
TEST_F(AppDelegateTest, TheLatestProblemAndAPlayingRecordingStayInTheMenu) {
  AppDelegate& app = launch();
  app.statusMenu().menuWillOpen();
  // Only the first two arguments appear in the notification.
  app.reportProblem("키 입력 권한이 없습니다", "메뉴 항목으로 실행하세요", "키 입력 불가");
  EXPECT_EQ(notifications.shown, (std::vector<std::pair<std::string, std::string>>{
                                     {"키 입력 권한이 없습니다", "메뉴 항목으로 실행하세요"}}));
  // noteProblem adds no notification, since the count stays at one, but its text takes the problem
  // row's place.
  app.noteProblem("앱을 찾을 수 없음: 계산기");
  app.setPlaying(true);
  EXPECT_EQ(titles(), (std::vector<std::string>{"켜짐", "", "설정…", "트랙패드 다시 연결",
                                                "앱을 찾을 수 없음: 계산기", "녹화 재생 중", "",
                                                "업데이트 확인 (버전 1.2)", "종료"}));
  // Rows 4 and 5 are the problem and playing rows; both are shown disabled.
  EXPECT_FALSE(app.statusMenu().items().at(4).enabled);
  EXPECT_FALSE(app.statusMenu().items().at(5).enabled);
  EXPECT_EQ(app.statusMenu().toolTip(), StatusMenu::kPlayingToolTip);
  EXPECT_TRUE(app.statusMenu().items()[StatusMenu::kToggle].checked);
  EXPECT_EQ(notifications.shown.size(), 1u);

  app.setPlaying(false);
  // indexOf returns items().size() for a row that is absent, so the playing row is gone.
  EXPECT_EQ(app.statusMenu().indexOf(StatusMenuRow::playing), app.statusMenu().items().size());
  EXPECT_EQ(app.statusMenu().toolTip(), StatusMenu::kAccessibilityDescription);
  EXPECT_EQ(app.statusMenu().items().at(app.statusMenu().indexOf(StatusMenuRow::problem)).title,
            "앱을 찾을 수 없음: 계산기");
}

TEST_F(AppDelegateTest, ATouchpadThatWorksAtStartIsNotAnnounced) {
  launch();
  EXPECT_TRUE(notifications.shown.empty());
}

TEST_F(AppDelegateTest, PermissionIsAskedOnceThenCheckedSilentlyEveryThreeSecondsUntilGranted) {
  AppDelegate& app = launch();
  // Nine seconds cover three more checks, none of which prompts again.
  sim.time.advance(9.0);
  EXPECT_EQ(sim.accessibility.prompts(), 1);  // only the first check prompts
  EXPECT_FALSE(blocker.isRunning());
  sim.accessibility.setTrusted(true);
  // The next three-second check sees the permission and starts the blocker.
  sim.time.advance(3.0);
  EXPECT_TRUE(blocker.isRunning());
  EXPECT_FALSE(app.waitingForPermission());
  // The grant is logged once; thirty more seconds add no second line.
  EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "손쉬운 사용 허용됨 · 클릭 감지 켬"), 1);
  sim.time.advance(30.0);
  EXPECT_EQ(std::count(logLines.begin(), logLines.end(), "손쉬운 사용 허용됨 · 클릭 감지 켬"), 1);
}

// A number the settings file held outside its range is told in the diagnostic log once, at
// start.
TEST_F(AppDelegateTest, SettingsBroughtIntoTheirRangesAreLoggedOnceAtStart) {
  // The stored threshold is far outside its range, so loading must clamp it.
  const std::string folder = joinPath(sim.files().applicationSupportFolder(), "VelkinTouch");
  ASSERT_TRUE(sim.files().createFolder(folder));
  ASSERT_TRUE(sim.files().write(joinPath(folder, "config.json"),
                                R"({"enabled": true, "drawEnabled": true, "moveEnabled": true,
                                    "threshold": 1e308, "moveSpeed": 1.6, "actions": [],
                                    "defaultsVersion": 3})"));
  // Read from the simulated files, not the fixture's config, so the stored values are used.
  Config stored(sim.files());
  delegate = std::make_unique<AppDelegate>(
      AppDelegate::Services{sim.time, stored, engine, touchSource, blocker, overlay, cursor,
                            sim.accessibility, updater, sim.application, notifications,
                            settingsWindow, settingsVisibility, debugLog},
      std::vector<std::string>{});
  delegate->applicationDidFinishLaunching();
  sim.time.advance(10);
  // The log line gives the stored value, the clamped value and the allowed range; no other setting
  // line may appear.
  const std::vector<std::string> expected{"설정 threshold: 저장된 값 1e+308 → 0.9 (범위 0.6~0.9)"};
  std::vector<std::string> told;
  for (const std::string& line : logLines)
    if (line.starts_with("설정 ")) told.push_back(line);
  EXPECT_EQ(told, expected);
  // stored is a local of this test body, while delegate is a fixture member that would outlive it.
  delegate.reset();  // before the configuration it was given
}

TEST_F(AppDelegateTest, TwoQuickReconnectsRestartTheTrackpadTwiceEachAfterItsOwnDelay) {
  AppDelegate& app = launch();
  // Reconnects at 0 s and 0.5 s each restart after 1.5 s, at 1.5 s and 2.0 s. The second request
  // does not replace the first.
  app.reconnect();
  sim.time.advance(0.5);
  app.reconnect();
  sim.time.advance(0.99);
  EXPECT_EQ(touchSource.startCount(), 1);  // only the launch so far
  sim.time.advance(0.01);
  EXPECT_EQ(touchSource.startCount(), 2);  // the first request, 1.5 s after its click
  sim.time.advance(0.49);
  EXPECT_EQ(touchSource.startCount(), 2);
  sim.time.advance(0.01);
  EXPECT_EQ(touchSource.startCount(), 3);
  // A wake notification schedules a restart after the same 1.5 s delay.
  notifications.send(DesktopNotification::didWake);
  sim.time.advance(1.5);
  EXPECT_EQ(touchSource.startCount(), 4);
}

TEST_F(AppDelegateTest, SwitchingOffReturnsAnActiveGestureToIdleAndDimsTheIcon) {
  AppDelegate& app = launch();
  // Two touches put the engine into the undecided mode, so switching off has a gesture to end.
  send(0, {{1, 3, 40, 40}, {2, 3, 75, 40}});
  ASSERT_EQ(mode(), GestureEngine::Mode::undecided);
  // Blocking is turned on so switching off can be seen to release it.
  blocker.setBlocking(true);
  app.statusMenu().trigger(StatusMenu::kToggle);
  EXPECT_FALSE(config.enabled());
  EXPECT_EQ(mode(), GestureEngine::Mode::idle);
  // Nothing stays held back, not even the momentum after the gesture.
  EXPECT_FALSE(blocker.blocking());
  EXPECT_EQ(blocker.suppressMomentumUntil(), 0.0);
  EXPECT_TRUE(app.statusMenu().dimmed());
  app.statusMenu().menuWillOpen();
  EXPECT_FALSE(app.statusMenu().items()[StatusMenu::kToggle].checked);
  app.statusMenu().trigger(StatusMenu::kToggle);
  EXPECT_FALSE(app.statusMenu().dimmed());
  // The check mark is refreshed only when the menu opens, while the icon's dimming follows the
  // toggle at once.
  EXPECT_FALSE(app.statusMenu().items()[StatusMenu::kToggle].checked);  // until the menu opens
  app.statusMenu().menuWillOpen();
  EXPECT_TRUE(app.statusMenu().items()[StatusMenu::kToggle].checked);
}

TEST_F(AppDelegateTest, QuittingLetsGoOfEverythingHeldBackAtOnce) {
  AppDelegate& app = launch();
  // Each of the blocker's held states is set here so termination can be seen to clear them all.
  blocker.setBlocking(true);
  blocker.endBlocking();
  blocker.setWindowMode(true);
  blocker.setOnRecord([](std::uint16_t, std::uint64_t) {});
  app.applicationWillTerminate();
  EXPECT_FALSE(blocker.blocking() || blocker.windowMode() || blocker.isRecording());
  EXPECT_EQ(blocker.suppressMomentumUntil(), 0.0);
}

TEST_F(AppDelegateTest, SettingsWindowIsCreatedOnceAndTracksItsVisibility) {
  // The --settings argument creates and shows the window during launch.
  AppDelegate& app = launch({"velkintouch", "--settings"});
  EXPECT_EQ(settingsWindow.created, 1);
  EXPECT_TRUE(settingsVisibility.isVisible);
  // Calling the stored willClose callback stands for the user closing the window.
  settingsWindow.close();
  EXPECT_FALSE(settingsVisibility.isVisible);
  // Reopening shows the same window again: created stays at 1 while shown reaches 2.
  EXPECT_TRUE(app.applicationShouldHandleReopen());
  EXPECT_EQ(settingsWindow.created, 1);
  EXPECT_EQ(settingsWindow.shown, 2);
  EXPECT_TRUE(settingsVisibility.isVisible);
}

TEST_F(AppDelegateTest, WakeAndScreenChangesRebuildTheOverlay) {
  launch();
  // Launch registers two observers for wake and one each for session activation and screen
  // changes.
  EXPECT_EQ(notifications.observers(DesktopNotification::didWake), 2u);
  EXPECT_EQ(notifications.observers(DesktopNotification::sessionDidBecomeActive), 1u);
  EXPECT_EQ(notifications.observers(DesktopNotification::screensDidChange), 1u);
  // The log is cleared so only the line written by the screen change is compared.
  logLines.clear();
  notifications.send(DesktopNotification::screensDidChange);
  EXPECT_EQ(logLines, (std::vector<std::string>{"글자 창 새로 만듦"}));
}

}  // namespace
}  // namespace vt
