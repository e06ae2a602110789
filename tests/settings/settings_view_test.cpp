#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings_fixture.h"

namespace vt {
namespace {

class SettingsWindow : public SettingsFixture {};

TEST_F(SettingsWindow, LoginSwitchSnapsBackWhenTheSystemRefuses) {
  view.setLoginOn(true);
  EXPECT_TRUE(view.loginOn());
  EXPECT_TRUE(sim.loginItem.enabled);

  sim.loginItem.refuse = true;
  view.setLoginOn(false);
  EXPECT_TRUE(view.loginOn());  // still registered, as the system says
  sim.loginItem.refuse = false;
  view.setLoginOn(false);
  EXPECT_FALSE(view.loginOn());

  sim.loginItem.refuse = true;
  view.setLoginOn(true);
  EXPECT_FALSE(view.loginOn());
  EXPECT_EQ(sim.record.of("login"), (std::vector<std::string>{"register", "unregister refused",
                                                              "unregister", "register refused"}));
}

TEST_F(SettingsWindow, LoginSwitchStartsFromTheSystemState) {
  sim.loginItem.enabled = true;
  SettingsView reopened(services(), {});
  EXPECT_TRUE(reopened.loginOn());
  EXPECT_TRUE(sim.record.of("login").empty());
}

TEST_F(SettingsWindow, ThresholdSliderEndsAreExact) {
  const auto& range = SettingsView::thresholdRange;
  view.setThreshold(range.valueAt(1.0));
  EXPECT_EQ(config.threshold(), 0.9);
  view.setThreshold(range.valueAt(0.0));
  EXPECT_EQ(config.threshold(), 0.6);
  view.setThreshold(1.3);
  EXPECT_EQ(config.threshold(), 0.9);
  view.setThreshold(range.valueAt(0.5));
  EXPECT_DOUBLE_EQ(config.threshold(), 0.75);
  EXPECT_DOUBLE_EQ(range.fractionOf(0.75), 0.5);
}

TEST_F(SettingsWindow, HeaderToggles) {
  view.setDrawEnabled(false);
  view.setMoveEnabled(false);
  EXPECT_FALSE(config.drawEnabled());
  EXPECT_FALSE(config.moveEnabled());
}

TEST_F(SettingsWindow, ClosingEndsEveryProcedure) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  const std::function<void()> starts[] = {
      [&] { calibration.start(); },
      [&] { learning.start(); },
      [&] { training.start("A"); },
  };
  for (const auto& start : starts) {
    start();
    recording.start(rows[0].id);
    view.disappear();
    EXPECT_EQ(calibration.step(), SpreadCalibration::Step::off);
    EXPECT_EQ(learning.step(), WindowLearning::Step::off);
    EXPECT_EQ(training.letter(), std::nullopt);
    EXPECT_EQ(recording.row(), std::nullopt);
    EXPECT_FALSE(calibration.showsPanel());
    EXPECT_FALSE(learning.showsPanel());
    EXPECT_EQ(training.panel(), std::nullopt);
    // The engine and the keyboard are back to normal.
    EXPECT_EQ(engine.trainingLetter, std::nullopt);
    EXPECT_FALSE(engine.onTrained);
    EXPECT_FALSE(engine.onCalibrate);
    EXPECT_FALSE(engine.onWindowSample);
    EXPECT_FALSE(blocker.isRecording());
    EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  }
}

TEST_F(SettingsWindow, ProceduresExcludeEachOther) {
  calibration.start();
  EXPECT_TRUE(engine.onCalibrate);
  EXPECT_FALSE(calibration.canStart());
  EXPECT_TRUE(learning.canStart());
  learning.start();
  EXPECT_EQ(calibration.step(), SpreadCalibration::Step::off);
  EXPECT_FALSE(engine.onCalibrate);
  EXPECT_TRUE(engine.onWindowSample);
  EXPECT_TRUE(calibration.canStart());
  EXPECT_FALSE(learning.canStart());
  training.start("A");
  EXPECT_FALSE(engine.onWindowSample);
  EXPECT_EQ(engine.trainingLetter, "A");
  EXPECT_EQ(training.letter(), "A");
  calibration.start();  // ends the training
  EXPECT_EQ(engine.trainingLetter, std::nullopt);
  EXPECT_EQ(training.letter(), std::nullopt);
  EXPECT_TRUE(engine.onCalibrate);

  training.start("");  // ignored: the calibration keeps running
  EXPECT_EQ(calibration.step(), SpreadCalibration::Step::together);
  EXPECT_TRUE(engine.onCalibrate);
}

TEST_F(SettingsWindow, CalibratesFromRealTouches) {
  calibration.start();
  double t = 0;
  auto touch = [&](double spreadMM, double major) {
    send(t, {{1, 3, 40, 30, major}, {2, 3, 40 + spreadMM, 30, major}});
    send(t + 0.05, {{1, 4, 40, 30, major}, {2, 4, 40 + spreadMM, 30, major}});
    lift(t + 0.1);
    t += 0.5;
  };
  for (int i = 0; i < 10; ++i) touch(12, 4);
  EXPECT_EQ(calibration.step(), SpreadCalibration::Step::spread);
  for (int i = 0; i < 10; ++i) touch(30, 5);
  EXPECT_EQ(calibration.step(), SpreadCalibration::Step::off);
  EXPECT_FALSE(engine.onCalibrate);
  EXPECT_EQ(config.spreadMM(), 21);
  EXPECT_DOUBLE_EQ(config.palmMajor(), 9);
  EXPECT_EQ(calibration.result(), "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
}

TEST_F(SettingsWindow, ObserversHearTheViewTheSettingsAndTheLiveSpread) {
  int told = 0;
  int token = view.addObserver([&] { ++told; });
  auto tells = [&](const std::function<void()>& change) {
    int before = told;
    change();
    return told > before;
  };
  EXPECT_TRUE(tells([&] { config.setSpreadMM(30); }));
  EXPECT_TRUE(tells([&] { liveState.setSpreadMM(22.0); }));
  EXPECT_TRUE(tells([&] { calibration.start(); }));
  EXPECT_TRUE(tells([&] { table.selectRow(Uuid::random()); }));
  view.removeObserver(token);
  EXPECT_FALSE(tells([&] { calibration.cancel(); }));
}

TEST_F(SettingsWindow, AViewThatIsGoneLeavesNoMonitorBehind) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  {
    SettingsView other(services(), {});
    other.recording().start(rows[0].id);
    other.table().setRowKind(rows[0].id, ActionKind::openFile);
  }
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  sim.time.runUntilIdle();  // the deferred chooser of the gone view does not open
  EXPECT_TRUE(sim.choosers.panels().empty());
  config.setSpreadMM(31);  // and the settings no longer call into it
}

}  // namespace
}  // namespace vt
