#include <gtest/gtest.h>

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
  SettingsView reopened(SettingsView::Services{config, live, sim.loginItem, sim.keyMonitors,
                                               sim.choosers, sim.time, sim.files()},
                        {});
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

TEST_F(SettingsWindow, CalibrationAndLearningCancelEachOther) {
  view.startCalibration();
  EXPECT_FALSE(view.calibrationButtonEnabled());
  EXPECT_TRUE(view.learningButtonEnabled());
  view.startWindowLearning();
  EXPECT_EQ(view.calStep(), 0);
  EXPECT_EQ(view.winStep(), 1);
  EXPECT_TRUE(view.calibrationButtonEnabled());
  EXPECT_FALSE(view.learningButtonEnabled());
  view.startCalibration();
  EXPECT_EQ(view.winStep(), 0);
  EXPECT_EQ(view.calStep(), 1);
}

TEST_F(SettingsWindow, ClosingEndsEveryProcedure) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  view.startCalibration();
  view.calibrationSample(12, 3);
  view.startRecording(rows[0].id);
  view.disappear();
  EXPECT_EQ(view.calStep(), 0);
  EXPECT_EQ(view.winStep(), 0);
  EXPECT_EQ(view.training(), std::nullopt);
  EXPECT_EQ(view.recordingId(), std::nullopt);
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  EXPECT_FALSE(view.showsCalibrationPanel());
  EXPECT_FALSE(view.showsLearningPanel());
}

TEST_F(SettingsWindow, ObserversHearTheViewTheSettingsAndTheLiveSpread) {
  int told = 0;
  int token = view.addObserver([&] { ++told; });
  auto before = view.changeCount();
  config.setSpreadMM(30);
  live.setSpreadMM(22.0);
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
    SettingsView other(SettingsView::Services{config, live, sim.loginItem, sim.keyMonitors,
                                              sim.choosers, sim.time, sim.files()},
                       {});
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
