#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "actions/config_ranges.h"
#include "settings/action_table.h"
#include "settings/letter_training.h"
#include "settings/procedures.h"
#include "settings/shortcut_recording.h"
#include "settings/spread_calibration.h"
#include "settings/view_types.h"
#include "settings/window_learning.h"

namespace vt {

class Application;
class Choosers;
class Config;
class EventBlocker;
class Files;
class GestureEngine;
class KeyMonitors;
class Launching;
class LiveState;
class LoginItem;
class MainQueue;
class TemplateStore;
struct KeyProfile;

// The settings window without a toolkit: the header and bottom rows, and the flows of its parts
// (the action table, shortcut recording, letter training, spread calibration and window-gesture
// learning), each an object of its own. The front end draws from them and forwards each user
// action to one method; it redraws whenever an observer is told, which happens on every change
// of a flow, of the settings and of the live spread.
//
// Training, calibration and learning borrow the gesture engine's hooks, one procedure at a time:
// starting one ends the others, and closing the window or destroying the view ends them all, and
// the shortcut recording. Main thread only.
class SettingsView {
 public:
  struct Services {
    Config& config;
    LiveState& liveState;
    Application& application;
    LoginItem& loginItem;
    KeyMonitors& keyMonitors;
    Choosers& choosers;
    MainQueue& mainQueue;
    Files& files;
    GestureEngine& engine;  // lends its training, calibration and window-sample hooks
    EventBlocker& blocker;  // lends the keyboard to shortcut recording
    TemplateStore& templates;
    // How key combinations are shown and what the kinds post; absent: macOS's.
    const KeyProfile* keys = nullptr;
    // Finds and names the applications the bindings ask for; absent: the application folders.
    const Launching* launching = nullptr;
    // Why no touchpad can be read (empty while one can); absent: there always is one.
    std::function<std::string()> touchpadProblem = {};

    // The running program's services (defined apart, with the program's shared engine).
    static Services shared();
  };
  using Observer = std::function<void()>;

  static constexpr SliderRange thresholdRange{settingRanges::threshold.min,
                                              settingRanges::threshold.max, 0};

  // `appFolders`: where application names are looked for, in order (see standardAppFolders).
  SettingsView(Services services, std::vector<std::string> appFolders);
  ~SettingsView();
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // The system's application folders, the user's own (under `homeFolder`) and the folder of
  // the system's core services, in the order names are looked up.
  static std::vector<std::string> standardAppFolders(const std::string& homeFolder);

  int addObserver(Observer observer);
  void removeObserver(int token);

  Config& cfg() const { return config_; }
  // How this desktop names the kinds and shows key combinations.
  const KeyProfile& keys() const { return keys_; }

  // --- the header and bottom rows ---
  void setDrawEnabled(bool on);
  void setMoveEnabled(bool on);
  // Held inside 0.6 ... 0.9.
  void setThreshold(double value);
  // The start-at-login switch. A refused change puts it back where the system says.
  void setLoginOn(bool on);
  bool loginOn() const { return loginOn_; }
  // Why the last training, calibration or learning did not start; empty otherwise.
  const std::string& procedureRefusal() const { return procedures_.refusal; }
  // The window closed: every procedure and the shortcut recording end.
  void disappear();

  // --- the flows ---
  ActionTable& table() { return table_; }
  const ActionTable& table() const { return table_; }
  ShortcutRecording& recording() { return recording_; }
  const ShortcutRecording& recording() const { return recording_; }
  LetterTraining& training() { return training_; }
  const LetterTraining& training() const { return training_; }
  SpreadCalibration& calibration() { return calibration_; }
  const SpreadCalibration& calibration() const { return calibration_; }
  WindowLearning& learning() { return learning_; }
  const WindowLearning& learning() const { return learning_; }

 private:
  void changed();

  Config& config_;
  const KeyProfile& keys_;
  LiveState& liveState_;
  LoginItem& loginItem_;
  bool loginOn_ = false;

  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
  int configToken_ = 0;
  int liveToken_ = 0;

  ExclusiveProcedures procedures_;
  ShortcutRecording recording_;
  LetterTraining training_;
  SpreadCalibration calibration_;
  WindowLearning learning_;
  ActionTable table_;
};

}  // namespace vt
