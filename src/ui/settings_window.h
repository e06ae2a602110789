#pragma once

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QWidget>
#include <functional>

#include "ui/action_table_widget.h"
#include "ui/procedure_panels.h"
#include "ui/settings_style.h"

namespace vt {

class SettingsView;

// The settings window, "Velkin Touch": content of 560 × 700 that scrolls when the screen is
// lower (down to 1280 × 720 and below), only as wide as the content. It draws the settings view and
// hands every click, key and drag to it; it redraws (once per turn of the event loop) whenever
// the view says something changed. Closing only hides it: the view's disappearance handler
// runs, and `willClose` tells the shell.
class QtSettingsWindow : public QWidget {
 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 700;
  // The lowest the window goes: the header, a few rows of the table and the bottom in reach.
  static constexpr int kMinimumHeight = 360;
  // Room left on the screen for the window manager's title bar and borders.
  static constexpr int kFrameAllowance = 48;
  // Slider steps of the threshold: one per hundredth.
  static constexpr int kThresholdSteps = 30;

  QtSettingsWindow(SettingsView& view, std::function<void()> willClose);
  ~QtSettingsWindow() override;

  // Redraws from the view now.
  void refresh();
  // Brings the window up in front and gives it the keyboard.
  void present();

  look::Switch* drawSwitch() { return drawSwitch_; }
  QPushButton* calibrateButton() { return calibrate_; }
  look::Switch* moveSwitch() { return moveSwitch_; }
  QPushButton* learnButton() { return learn_; }
  ProcedurePanelWidget* calibrationPanel() { return calibrationPanel_; }
  ProcedurePanelWidget* learningPanel() { return learningPanel_; }
  TrainingPanelWidget* trainingPanel() { return trainingPanel_; }
  ActionTableWidget* table() { return table_; }
  QLabel* spreadThreshold() { return spreadThreshold_; }
  QSlider* spreadSlider() { return spreadSlider_; }
  QLabel* readout() { return readout_; }
  QLabel* windowDescription() { return windowDescription_; }
  QLabel* windowResult() { return windowResult_; }
  QSlider* thresholdSlider() { return thresholdSlider_; }
  QLabel* thresholdValue() { return thresholdValue_; }
  QLabel* refusal() { return refusal_; }
  QScrollArea* scrollArea() { return scroll_; }
  look::Switch* loginSwitch() { return loginSwitch_; }
  QPushButton* quitButton() { return quit_; }

  // "종료" at the bottom, shown while the program has no status item to quit from; `quit` is
  // what it does.
  void setQuitShown(bool shown);
  std::function<void()> quit;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void scheduleRefresh();

  SettingsView& view_;
  std::function<void()> willClose_;
  int observer_ = 0;
  bool refreshPending_ = false;
  bool placed_ = false;

  look::Switch* drawSwitch_;
  QPushButton* calibrate_;
  look::Switch* moveSwitch_;
  QPushButton* learn_;
  ProcedurePanelWidget* calibrationPanel_;
  ProcedurePanelWidget* learningPanel_;
  TrainingPanelWidget* trainingPanel_;
  ActionTableWidget* table_;
  QLabel* spreadThreshold_;
  QSlider* spreadSlider_;
  QLabel* readout_;
  QLabel* windowDescription_;
  QLabel* windowResult_;
  QSlider* thresholdSlider_;
  QLabel* thresholdValue_;
  QLabel* refusal_;
  QScrollArea* scroll_;
  look::Switch* loginSwitch_;
  QPushButton* quit_;
};

}  // namespace vt
