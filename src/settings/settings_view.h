#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/char_action.h"
#include "platform/key_monitor.h"
#include "settings/spread_calibration.h"
#include "settings/stroke_preview.h"
#include "settings/view_types.h"
#include "settings/window_learning.h"

namespace vt {

class Application;
class Choosers;
class Config;
class EventBlocker;
class Files;
class GestureEngine;
class LiveState;
class LoginItem;
class MainQueue;
class TemplateStore;

// One entry of the action table's add menu, top to bottom.
struct AddMenuItem {
  enum class Kind {
    custom,  // texts::kAddCustomItem: addCustom
    divider,
    letter,    // a free candidate letter, titled with itself: addRow(title)
    noneLeft,  // texts::kNoLettersLeft, not interactive
  };
  Kind kind;
  std::string title;
  friend bool operator==(const AddMenuItem&, const AddMenuItem&) = default;
};

// Which editor a row's value cell shows.
enum class ValueEditor {
  appButton,     // opens the application chooser
  fileButton,    // opens the file chooser
  recorder,      // the shortcut recorder button
  none,          // "—"
  addressField,  // a text field bound to the value
};

// Everything one row of the action table draws besides its bound fields.
struct RowLook {
  double opacity = 1;  // 0.45 while the binding is off; the row stays editable
  bool selected = false;
  ValueEditor editor = ValueEditor::none;
  // The button's label, or "—"; for the address field its placeholder.
  ToneText label;
  // The item whose workspace icon is drawn before the label, 16 × 16.
  std::optional<std::string> iconPath;
  // The training button's title: texts::kTrainButton or the number of trained strokes.
  std::string trainingTitle;
  // The letter preview popover's content: only while the pointer rests on this row's letter
  // and the letter has a shape to show.
  std::optional<StrokePreview> preview;
};

// The training panel's texts while a letter is being trained.
struct TrainingPanel {
  std::string letter;       // drawn large
  std::string instruction;  // how to draw the letter
  std::string progress;     // how many strokes the letter has so far
  friend bool operator==(const TrainingPanel&, const TrainingPanel&) = default;
};

// The settings window's state and every rule of its flows. The front end draws from the
// accessors and forwards each user action to one method; it redraws whenever an observer is
// told, which happens on every change of the view state, of the settings and of the live spread.
// Main thread only.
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

    // The running program's services (defined apart, with the program's shared engine).
    static Services shared();
  };
  using Observer = std::function<void()>;

  static constexpr int calTarget = calibration::kTarget;
  static constexpr int winTarget = learning::kTarget;
  static constexpr SliderRange thresholdRange{0.6, 0.9, 0};
  static constexpr SliderRange spreadRange{calibration::kMinSpread, calibration::kMaxSpread, 1};

  // `appFolders`: where application names are looked for, in order (see standardAppFolders).
  SettingsView(Services services, std::vector<std::string> appFolders);
  ~SettingsView();
  SettingsView(const SettingsView&) = delete;
  SettingsView& operator=(const SettingsView&) = delete;

  // The system's application folders, the user's own (under `homeFolder`) and the folder of
  // the system's core services, in the order names are looked up.
  static std::vector<std::string> standardAppFolders(const std::string& homeFolder);

  // --- observing ---
  int addObserver(Observer observer);
  void removeObserver(int token);
  // Grows by one on every change the front end should redraw for.
  std::uint64_t changeCount() const { return changeCount_; }

  // --- the view state ---
  Config& cfg() const { return config_; }
  const std::optional<std::string>& training() const { return training_; }
  int trainedCount() const { return trainedCount_; }
  bool loginOn() const { return loginOn_; }
  int refresh() const { return refresh_; }
  int calStep() const { return calStep_; }
  const std::vector<double>& calNarrow() const { return calNarrow_; }
  const std::vector<double>& calWide() const { return calWide_; }
  const std::vector<double>& calMajor() const { return calMajor_; }
  const std::optional<std::string>& calResult() const { return calResult_; }
  int winStep() const { return winStep_; }
  const std::vector<WindowSample>& winMove() const { return winMove_; }
  const std::vector<WindowSample>& winResize() const { return winResize_; }
  const std::optional<std::string>& winResult() const { return winResult_; }
  const std::optional<Uuid>& hoverId() const { return hoverId_; }
  const std::optional<Uuid>& selectedId() const { return selectedId_; }
  const std::optional<Uuid>& recordingId() const { return recordingId_; }
  const std::optional<KeyMonitorHandle>& keyMonitor() const { return keyMonitor_; }

  // --- the window, header and bottom rows ---
  void setDrawEnabled(bool on);
  void setMoveEnabled(bool on);
  // Held inside 0.6 ... 0.9.
  void setThreshold(double value);
  // The start-at-login switch. A refused change puts it back where the system says.
  void setLoginOn(bool on);
  // The window closed: every procedure and the shortcut recording end.
  void disappear();
  bool calibrationButtonEnabled() const { return calStep_ == 0; }
  bool learningButtonEnabled() const { return winStep_ == 0; }
  bool showsCalibrationPanel() const { return calStep_ >= 1; }
  bool showsLearningPanel() const { return winStep_ >= 1; }

  // --- the action table ---
  std::vector<AddMenuItem> addMenu() const;
  RowLook row(const CharAction& action) const;
  void addRow(const std::string& letter);
  // Asks for a letter and adds it, or selects the row that already has it.
  void addCustom();
  // The footer's delete button: removes the selected row and selects its neighbour.
  void deleteSelected();
  bool canDeleteSelected() const { return selectedId_.has_value(); }
  // The row's context menu: removes it, leaving the selection alone.
  void deleteRow(const Uuid& id);
  void selectRow(const Uuid& id);
  void setRowEnabled(const Uuid& id, bool enabled);
  // Every keystroke of the letter field; the table is not reordered.
  void setRowLetter(const Uuid& id, const std::string& letter);
  // Return in a letter field: the table takes its display order.
  void commitRowLetter();
  // The kind picker: clears the value and opens the editor the new kind needs.
  void setRowKind(const Uuid& id, ActionKind kind);
  void setRowValue(const Uuid& id, const std::string& value);
  void pickApp(const Uuid& id);
  void pickFile(const Uuid& id);
  std::optional<std::string> appURL(std::string_view value) const;
  static std::optional<std::string> appName(std::string_view value);
  // The application whose icon stands for the value: the location `appURL` finds.
  std::optional<std::string> appIcon(std::string_view value) const { return appURL(value); }

  // --- shortcut recording ---
  void startRecording(const Uuid& id);
  void stopRecording();
  // A key press to record for the row: Delete clears, Escape cancels, anything else the
  // notation can express is stored.
  void recordKey(const Uuid& id, std::uint16_t keyCode, std::uint64_t flags);
  // The recorder button: stops this row's recording, or starts it.
  void pressRecorder(const Uuid& id);
  ToneText recorderLabel(const CharAction& action) const;

  // --- letter training ---
  void startTraining(const std::string& letter);
  // The panel's done button, and whenever another procedure starts or the window closes.
  void stopTraining();
  // The panel's clear button: forgets the letter's trained strokes; training goes on.
  void clearTraining();
  // Shown only while a letter is being trained.
  std::optional<TrainingPanel> trainingPanel() const;
  // texts::kTrainButton while the letter has no trained stroke, else their number.
  std::string trainingTitle(const std::string& letter) const;
  // The pointer entered a row's letter field.
  void hoverLetter(const Uuid& id);
  // The pointer left the field, or the system dismissed its preview popover.
  void leaveLetter(const Uuid& id);

  // --- finger-spread calibration ---
  void startCalibration();
  void cancelCalibration();
  // One two-finger touch-down while calibrating.
  void calibrationSample(double spread, double major);
  ProcedurePanel calibrationPanel() const;
  // The spread slider.
  void setSpreadMM(double value);
  std::string spreadThreshold() const;
  ToneText readout() const;

  // --- window gesture learning ---
  void startWindowLearning();
  void cancelWindowLearning();
  // One measured hold-and-slide touch while learning.
  void windowSample(const WindowSample& sample);
  ProcedurePanel windowLearningPanel() const;
  std::string windowGestureDescription() const;

 private:
  void changed();
  void editRow(const Uuid& id, const std::function<void(CharAction&)>& edit);
  std::optional<CharAction> rowWith(const Uuid& id) const;
  std::optional<StrokePreview> strokePreview(const CharAction& action) const;
  // A trained stroke or a built-in shape exists for the letter.
  bool hasAnyStroke(const std::string& letter) const;
  // The engine stored a training stroke for `letter`.
  void trained(const std::string& letter);
  void endCalibration();
  void endWindowLearning();
  void finishCalibration();
  void finishWindowLearning();

  Config& config_;
  LiveState& liveState_;
  Application& application_;
  LoginItem& loginItem_;
  KeyMonitors& keyMonitors_;
  Choosers& choosers_;
  MainQueue& mainQueue_;
  Files& files_;
  GestureEngine& engine_;
  EventBlocker& blocker_;
  TemplateStore& templates_;
  std::vector<std::string> appFolders_;

  std::optional<std::string> training_;
  int trainedCount_ = 0;
  bool loginOn_ = false;
  int refresh_ = 0;
  int calStep_ = 0;
  std::vector<double> calNarrow_;
  std::vector<double> calWide_;
  std::vector<double> calMajor_;
  std::optional<std::string> calResult_;
  int winStep_ = 0;
  std::vector<WindowSample> winMove_;
  std::vector<WindowSample> winResize_;
  std::optional<std::string> winResult_;
  std::optional<Uuid> hoverId_;
  std::optional<Uuid> selectedId_;
  std::optional<Uuid> recordingId_;
  std::optional<KeyMonitorHandle> keyMonitor_;

  // Tasks the view leaves on the main queue check this first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<int, Observer> observers_;
  int nextObserver_ = 1;
  std::uint64_t changeCount_ = 0;
  int configToken_ = 0;
  int liveToken_ = 0;
};

}  // namespace vt
