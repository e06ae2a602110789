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
      [&] { view.startCalibration(); },
      [&] { view.startWindowLearning(); },
      [&] { view.startTraining("A"); },
  };
  for (const auto& start : starts) {
    start();
    view.startRecording(rows[0].id);
    view.disappear();
    EXPECT_EQ(view.calStep(), 0);
    EXPECT_EQ(view.winStep(), 0);
    EXPECT_EQ(view.training(), std::nullopt);
    EXPECT_EQ(view.recordingId(), std::nullopt);
    EXPECT_FALSE(view.showsCalibrationPanel());
    EXPECT_FALSE(view.showsLearningPanel());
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
  view.startCalibration();
  EXPECT_TRUE(engine.onCalibrate);
  EXPECT_FALSE(view.calibrationButtonEnabled());
  EXPECT_TRUE(view.learningButtonEnabled());
  view.startWindowLearning();
  EXPECT_EQ(view.calStep(), 0);
  EXPECT_FALSE(engine.onCalibrate);
  EXPECT_TRUE(engine.onWindowSample);
  EXPECT_TRUE(view.calibrationButtonEnabled());
  EXPECT_FALSE(view.learningButtonEnabled());
  view.startTraining("A");
  EXPECT_FALSE(engine.onWindowSample);
  EXPECT_EQ(engine.trainingLetter, "A");
  EXPECT_EQ(view.training(), "A");
  view.startCalibration();  // ends the training
  EXPECT_EQ(engine.trainingLetter, std::nullopt);
  EXPECT_EQ(view.training(), std::nullopt);
  EXPECT_TRUE(engine.onCalibrate);

  view.startTraining("");  // ignored: the calibration keeps running
  EXPECT_EQ(view.calStep(), 1);
  EXPECT_TRUE(engine.onCalibrate);
}

TEST_F(SettingsWindow, CalibratesFromRealTouches) {
  view.startCalibration();
  double t = 0;
  auto touch = [&](double spreadMM, double major) {
    send(t, {{1, 3, 40, 30, major}, {2, 3, 40 + spreadMM, 30, major}});
    send(t + 0.05, {{1, 4, 40, 30, major}, {2, 4, 40 + spreadMM, 30, major}});
    lift(t + 0.1);
    t += 0.5;
  };
  for (int i = 0; i < 10; ++i) touch(12, 4);
  EXPECT_EQ(view.calStep(), 2);
  for (int i = 0; i < 10; ++i) touch(30, 5);
  EXPECT_EQ(view.calStep(), 0);
  EXPECT_FALSE(engine.onCalibrate);
  EXPECT_EQ(config.spreadMM(), 21);
  EXPECT_DOUBLE_EQ(config.palmMajor(), 9);
  EXPECT_EQ(view.calResult(), "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
}

TEST_F(SettingsWindow, ObserversHearTheViewTheSettingsAndTheLiveSpread) {
  int told = 0;
  int token = view.addObserver([&] { ++told; });
  auto before = view.changeCount();
  config.setSpreadMM(30);
  liveState.setSpreadMM(22.0);
  view.startCalibration();
  EXPECT_GE(told, 3);
  EXPECT_EQ(view.changeCount() - before, static_cast<std::uint64_t>(told));
  view.removeObserver(token);
  int after = told;
  view.cancelCalibration();
  EXPECT_EQ(told, after);
}

TEST_F(SettingsWindow, AViewThatIsGoneLeavesNoMonitorBehind) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  {
    SettingsView other(services(), {});
    other.startRecording(rows[0].id);
    other.setRowKind(rows[0].id, ActionKind::openFile);
  }
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  sim.time.runUntilIdle();  // the deferred chooser of the gone view does not open
  EXPECT_TRUE(sim.choosers.panels().empty());
  config.setSpreadMM(31);  // and the settings no longer call into it
}

}  // namespace
}  // namespace vt
