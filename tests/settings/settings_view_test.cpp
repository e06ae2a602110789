/*
 * Tests of SettingsView as a whole. The login switch follows what the system login item reports,
 * and the threshold slider maps fractions onto 0.6 to 0.9. Closing the window ends every procedure
 * and hands the engine callbacks and the keyboard back. The three procedures exclude each other,
 * and calibration from simulated touches writes the spread and palm settings. Observers hear view,
 * settings and live-spread changes, and a destroyed view leaves no monitor or deferred chooser. A
 * second fixture builds the view from Linux services to check kind titles, application row labels
 * and the refusal when there is no touchpad.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/key_profile.h"
#include "settings_fixture.h"
#include "support/linux_applications.h"

namespace vt {
namespace {

// Adds nothing to SettingsFixture; it only gives these tests their own suite name.
class SettingsWindow : public SettingsFixture {};

TEST_F(SettingsWindow, LoginSwitchSnapsBackWhenTheSystemRefuses) {
  view.setLoginOn(true);
  EXPECT_TRUE(view.loginOn());
  EXPECT_TRUE(sim.loginItem.enabled);

  // With refuse set, the simulated login item rejects the change, and loginOn keeps reporting the
  // system's state, not the one asked for.
  sim.loginItem.refuse = true;
  view.setLoginOn(false);
  EXPECT_TRUE(view.loginOn());  // still registered, as the system says
  sim.loginItem.refuse = false;
  view.setLoginOn(false);
  EXPECT_FALSE(view.loginOn());

  sim.loginItem.refuse = true;
  view.setLoginOn(true);
  EXPECT_FALSE(view.loginOn());
  // The record lists every attempt with its outcome, in order, including both refusals.
  EXPECT_EQ(sim.record.of("login"), (std::vector<std::string>{"register", "unregister refused",
                                                              "unregister", "register refused"}));
}

TEST_F(SettingsWindow, LoginSwitchStartsFromTheSystemState) {
  sim.loginItem.enabled = true;
  // A newly built view reads the login item's current state instead of registering, so nothing is
  // recorded.
  SettingsView reopened(services(), {});
  EXPECT_TRUE(reopened.loginOn());
  EXPECT_TRUE(sim.record.of("login").empty());
}

TEST_F(SettingsWindow, ThresholdSliderEndsAreExact) {
  const auto& range = SettingsView::thresholdRange;
  view.setThreshold(range.valueAt(1.0));
  // The slider's ends must give the bounds exactly, so EXPECT_EQ is used; the middle value is only
  // compared approximately.
  EXPECT_EQ(config.threshold(), 0.9);
  view.setThreshold(range.valueAt(0.0));
  EXPECT_EQ(config.threshold(), 0.6);
  // A value past the top is clamped to 0.9.
  view.setThreshold(1.3);
  EXPECT_EQ(config.threshold(), 0.9);
  view.setThreshold(range.valueAt(0.5));
  EXPECT_DOUBLE_EQ(config.threshold(), 0.75);
  // fractionOf inverts valueAt: 0.75 sits halfway between 0.6 and 0.9.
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
  // The same view runs all three rounds. Each round starts one procedure plus a shortcut
  // recording, then closes the window, and every check must hold again after each close.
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
  // Each touch holds two contacts spreadMM apart on x for two frames 0.05 s apart and then lifts.
  // Time advances 0.5 s per touch, so touches never overlap.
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
  // Ten touches at 12 and ten at 30 give the midpoint 21. The largest contact size, 5, gives the
  // palm size 5 × 1.8 = 9.
  EXPECT_EQ(config.spreadMM(), 21);
  EXPECT_DOUBLE_EQ(config.palmMajor(), 9);
  EXPECT_EQ(calibration.result(), "붙인 손가락 평균 12mm · 벌린 손가락 평균 30mm → 기준 21mm");
}

TEST_F(SettingsWindow, ObserversHearTheViewTheSettingsAndTheLiveSpread) {
  int told = 0;
  int token = view.addObserver([&] { ++told; });
  // Reports whether the change notified the observer at least once.
  auto tells = [&](const std::function<void()>& change) {
    int before = told;
    change();
    return told > before;
  };
  EXPECT_TRUE(tells([&] { config.setSpreadMM(30); }));
  EXPECT_TRUE(tells([&] { liveState.setSpreadMM(22.0); }));
  EXPECT_TRUE(tells([&] { calibration.start(); }));
  // Selecting a row notifies observers even for a random id that matches no row.
  EXPECT_TRUE(tells([&] { table.selectRow(Uuid::random()); }));
  view.removeObserver(token);
  EXPECT_FALSE(tells([&] { calibration.cancel(); }));
}

TEST_F(SettingsWindow, AViewThatIsGoneLeavesNoMonitorBehind) {
  auto rows = bind({"A"}, ActionKind::shortcut);
  {
    // A second view lives only in this scope. Its recording installs a key monitor, and switching
    // the row to openFile defers a chooser. Both must go when the view is destroyed.
    SettingsView other(services(), {});
    other.recording().start(rows[0].id);
    other.table().setRowKind(rows[0].id, ActionKind::openFile);
  }
  EXPECT_EQ(sim.keyMonitors.installed(), 0u);
  sim.time.runUntilIdle();  // the deferred chooser of the gone view does not open
  EXPECT_TRUE(sim.choosers.panels().empty());
  // After the view is gone, a settings change must not reach it.
  config.setSpreadMM(31);  // and the settings no longer call into it
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The settings view as the Linux program builds it: the Linux key profile, the desktop's
// application entries (real files read by the real XDG launching) and a touchpad that may be
// missing.
class LinuxSettings : public EngineFixture {
 protected:
  // The Linux application services wrap the common ones. The touchpad check reads the field
  // through this at each call, so a test can set it after the view exists.
  SettingsView::Services services() {
    auto s = apps.settings(settingsServices(*this, engine, sim.keyMonitors));
    s.touchpadProblem = [this] { return touchpadProblem; };
    return s;
  }

  LinuxApplications apps{*this};
  std::string touchpadProblem;
  // Declared after apps and touchpadProblem: members are initialised in declaration order, so both
  // exist when services() runs.
  SettingsView view{services(), {}};
};

TEST_F(LinuxSettings, KindsAreNamedForTheLinuxDesktop) {
  const KeyProfile& keys = view.keys();
  EXPECT_EQ(keys.title(ActionKind::finder), "파일 관리자");
  EXPECT_EQ(keys.title(ActionKind::missionControl), "창 모아보기");
  EXPECT_EQ(keys.title(ActionKind::launchpad), "앱 목록");
  EXPECT_EQ(keys.title(ActionKind::zoom), "최대화 전환");
  // Kinds without a Linux-specific name keep the title both profiles share.
  EXPECT_EQ(keys.title(ActionKind::newTab), "새 탭");  // the shared title
  // The simulated desktop and the replay keep the macOS names.
  EXPECT_EQ(KeyProfile::macOS().title(ActionKind::finder), "Finder");
  EXPECT_EQ(KeyProfile::kdePlasma().title(ActionKind::finder), "파일 관리자");
}

// A row names the application a person knows: the installed one a list, a link kind or a file
// type leads to, or one readable name of what is missing, never an id, a type or a list.
TEST_F(LinuxSettings, ApplicationRowsShowTheEntrysNameAndIconOrThatItIsMissing) {
  // A desktop id, the entry's own path, a list whose first id is missing, or a scheme handler all
  // lead to the installed mail entry and its icon. Missing ids show a name taken from the id in a
  // tertiary tone, and unknown or unmet types show a generic kind. An empty value asks for a
  // choice.
  const std::string mail = apps.mailEntry();
  struct Case {
    std::string value;
    ToneText label;
    std::optional<std::string> icon;
  };
  auto missing = [](const std::string& name) {
    return ToneText{name + " (설치되지 않음)", Tone::tertiary};
  };
  const std::vector<Case> cases = {
      {"org.example.Mail.desktop", {"메일", Tone::primary}, mail},
      {mail, {"메일", Tone::primary}, mail},
      {"org.example.Gone.desktop; org.example.Mail.desktop", {"메일", Tone::primary}, mail},
      {"x-scheme-handler/mailto", {"메일", Tone::primary}, mail},
      {"org.example.Gone.desktop", missing("Gone"), std::nullopt},
      {apps.entries() + "/gone.desktop", missing("Gone"), std::nullopt},
      {"org.gnome.Calculator.desktop;gnome-calculator.desktop;org.kde.kcalc.desktop",
       missing("Calculator"), std::nullopt},
      {";gnome-calculator.desktop", missing("Gnome Calculator"), std::nullopt},
      {"X-Scheme-Handler/HTTPS", missing("웹 브라우저"), std::nullopt},
      {"text/plain", missing("텍스트 편집기"), std::nullopt},
      {"application/x-unheard-of", missing("기본 앱"), std::nullopt},
      {"", {"앱 선택…", Tone::secondary}, std::nullopt},
  };
  // Each value is shown in an openApp binding; the value is streamed into each failure message.
  for (const Case& c : cases) {
    CharAction action("M", ActionKind::openApp, c.value);
    const RowLook look = view.table().row(action);
    EXPECT_EQ(look.label.text, c.label.text) << c.value;
    EXPECT_EQ(look.label.tone, c.label.tone) << c.value;
    EXPECT_EQ(look.iconPath, c.icon) << c.value;
  }
}

// What a first run shows on a desktop that has none of the applications the bindings name.
TEST_F(LinuxSettings, FirstRunRowsNameNoIdTypeOrList) {
  // Only openApp defaults are checked. No label may contain a list separator, an entry suffix, a
  // path or type slash, or the type fragments used in the defaults.
  for (const CharAction& action : KeyProfile::linuxDesktop().defaults) {
    if (action.kind != ActionKind::openApp) continue;
    const std::string label = view.table().row(action).label.text;
    for (const char* part : {";", ".desktop", "/", "mailto", "plain"})
      EXPECT_EQ(label.find(part), std::string::npos) << action.letter << ": " << label;
  }
}

TEST_F(LinuxSettings, ProceduresSayThereIsNoTouchpadInsteadOfWaiting) {
  // A non-empty problem text makes every procedure refuse to start.
  touchpadProblem = "트랙패드를 찾지 못했습니다";
  const std::vector<std::function<bool()>> starts = {
      [&] {
        view.calibration().start();
        return view.calibration().showsPanel();
      },
      [&] {
        view.learning().start();
        return view.learning().showsPanel();
      },
      [&] {
        view.training().start("A");
        return view.training().panel().has_value();
      },
  };
  // Each start must show no panel and leave the problem text as the view's refusal; the index
  // tells which procedure failed.
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_FALSE(starts[i]()) << i;
    EXPECT_EQ(view.procedureRefusal(), touchpadProblem) << i;
  }
  // The refused calibration never installed its engine callback.
  EXPECT_FALSE(engine.onCalibrate);
  touchpadProblem.clear();
  // With the problem cleared, calibration starts, shows its panel and the refusal becomes empty.
  EXPECT_TRUE(starts[0]());
  EXPECT_EQ(view.procedureRefusal(), "");
}

}  // namespace
}  // namespace vt
