#include "ui/settings_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "actions/config.h"
#include "platform/qt/window_focus.h"
#include "settings/settings_texts.h"
#include "settings/settings_view.h"
#include "ui/app_icon.h"

namespace vt {

using look::qs;

namespace {

QPushButton* smallButton(std::string_view text, QWidget* parent) {
  auto* button = new QPushButton(qs(text), parent);
  button->setFont(look::font(12));
  return button;
}

// The threshold as the slider's label shows it, to its step.
QString thresholdText(double value) {
  return QString::number(value, 'f', 2);
}

int sliderPosition(const SliderRange& range, double value, int steps) {
  return static_cast<int>(std::lround(range.fractionOf(value) * steps));
}

}  // namespace

QtSettingsWindow::QtSettingsWindow(SettingsView& view, std::function<void()> willClose)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint),
      view_(view),
      willClose_(std::move(willClose)) {
  setWindowTitle(qs(texts::kWindowTitle));
  setWindowIcon(appIcon(palette().color(QPalette::WindowText)));
  setFont(look::font(13));

  // The content keeps its designed size and scrolls inside a window that fits smaller screens.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget(scroll_);
  content->setMinimumSize(kWidth, kHeight);
  scroll_->setWidget(content);
  outer->addWidget(scroll_);
  setMinimumSize(kWidth + scroll_->verticalScrollBar()->sizeHint().width(), kMinimumHeight);
  setMaximumSize(kWidth + scroll_->verticalScrollBar()->sizeHint().width(), kHeight);
  resize(maximumSize());

  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);

  // Header row.
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  drawSwitch_ = new look::Switch(qs(texts::kDrawToggle), 12, this);
  connect(drawSwitch_, &QAbstractButton::clicked, this,
          [this](bool on) { view_.setDrawEnabled(on); });
  calibrate_ = smallButton(texts::kCalibrateButton, this);
  connect(calibrate_, &QPushButton::clicked, this, [this] { view_.calibration().start(); });
  moveSwitch_ = new look::Switch(qs(texts::kMoveToggle), 12, this);
  connect(moveSwitch_, &QAbstractButton::clicked, this,
          [this](bool on) { view_.setMoveEnabled(on); });
  learn_ = smallButton(texts::kLearnButton, this);
  connect(learn_, &QPushButton::clicked, this, [this] { view_.learning().start(); });
  header->addWidget(drawSwitch_);
  header->addWidget(calibrate_);
  header->addSpacing(10);
  header->addWidget(moveSwitch_);
  header->addWidget(learn_);
  header->addStretch();

  // Why a procedure did not start, in place of its panel.
  refusal_ = look::label({}, 12, QFont::Normal, Tone::accent);
  refusal_->setWordWrap(true);

  // The procedures' panels, shown while they run.
  calibrationPanel_ = new ProcedurePanelWidget([this] { view_.calibration().cancel(); }, this);
  learningPanel_ = new ProcedurePanelWidget([this] { view_.learning().cancel(); }, this);
  trainingPanel_ = new TrainingPanelWidget([this] { view_.training().clear(); },
                                           [this] { view_.training().stop(); }, this);

  table_ = new ActionTableWidget(view_, this);

  // The spread section.
  auto* spread = new QVBoxLayout;
  spread->setSpacing(6);
  auto* spreadTitle = new QHBoxLayout;
  spreadTitle->setSpacing(10);
  spreadTitle->addWidget(look::label(qs(texts::kSpreadTitle), 12, QFont::Medium));
  spreadTitle->addStretch();
  spreadThreshold_ = look::label({}, 12);
  spreadTitle->addWidget(spreadThreshold_);
  spreadSlider_ = new QSlider(Qt::Horizontal, this);
  const SliderRange spreadRange = SpreadCalibration::spreadRange;
  spreadSlider_->setRange(
      0, static_cast<int>(std::lround((spreadRange.max - spreadRange.min) / spreadRange.step)));
  connect(spreadSlider_, &QSlider::valueChanged, this, [this](int position) {
    view_.calibration().setSpreadMM(SpreadCalibration::spreadRange.valueAt(
        static_cast<double>(position) / spreadSlider_->maximum()));
  });
  readout_ = look::label({}, 11);
  spread->addLayout(spreadTitle);
  spread->addWidget(spreadSlider_);
  spread->addWidget(readout_);

  // The window-gesture section.
  auto* windowGesture = new QVBoxLayout;
  windowGesture->setSpacing(6);
  auto* windowTitle = new QHBoxLayout;
  windowTitle->setSpacing(10);
  windowTitle->addWidget(look::label(qs(texts::kWindowGestureTitle), 12, QFont::Medium));
  windowTitle->addStretch();
  windowDescription_ = look::label({}, 12);
  windowTitle->addWidget(windowDescription_);
  windowResult_ = look::label({}, 11, QFont::Normal, Tone::accent);
  windowResult_->setWordWrap(true);
  windowGesture->addLayout(windowTitle);
  windowGesture->addWidget(windowResult_);

  // Bottom row: the recognition threshold and the login switch.
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(24);
  auto* threshold = new QVBoxLayout;
  threshold->setSpacing(4);
  QLabel* thresholdTitle = look::label(qs(texts::kThresholdTitle), 12, QFont::Medium);
  thresholdTitle->setAlignment(Qt::AlignHCenter);
  thresholdSlider_ = new QSlider(Qt::Horizontal, this);
  thresholdSlider_->setRange(0, kThresholdSteps);
  thresholdSlider_->setSingleStep(1);
  thresholdSlider_->setPageStep(5);
  thresholdSlider_->setMinimumWidth(200);
  thresholdValue_ = look::label({}, 12);
  auto* thresholdRow = new QHBoxLayout;
  thresholdRow->setSpacing(8);
  thresholdRow->addWidget(thresholdSlider_, 1);
  thresholdRow->addWidget(thresholdValue_);
  connect(thresholdSlider_, &QSlider::valueChanged, this, [this](int position) {
    view_.setThreshold(
        SettingsView::thresholdRange.valueAt(static_cast<double>(position) / kThresholdSteps));
  });
  auto* ends = new QHBoxLayout;
  ends->addWidget(look::label(qs(texts::kThresholdLoose), 10, QFont::Normal, Tone::secondary));
  ends->addStretch();
  ends->addWidget(look::label(qs(texts::kThresholdStrict), 10, QFont::Normal, Tone::secondary));
  threshold->addWidget(thresholdTitle);
  threshold->addLayout(thresholdRow);
  threshold->addLayout(ends);
  loginSwitch_ = new look::Switch(qs(texts::kLoginToggle), 12, this);
  connect(loginSwitch_, &QAbstractButton::clicked, this, [this](bool on) { view_.setLoginOn(on); });
  bottom->addLayout(threshold);
  bottom->addWidget(loginSwitch_, 0, Qt::AlignBottom);
  bottom->addStretch();
  // Only while the program has no status item: the one other way to quit it.
  quit_ = new QPushButton(QStringLiteral("종료"), this);
  quit_->setVisible(false);
  connect(quit_, &QPushButton::clicked, this, [this] {
    if (quit) quit();
  });
  bottom->addWidget(quit_, 0, Qt::AlignBottom);

  column->addLayout(header);
  column->addWidget(refusal_);
  column->addWidget(calibrationPanel_);
  column->addWidget(learningPanel_);
  column->addWidget(trainingPanel_);
  column->addWidget(table_, 1);
  column->addLayout(spread);
  column->addLayout(windowGesture);
  column->addLayout(bottom);

  observer_ = view_.addObserver([this] { scheduleRefresh(); });
  refresh();
}

void QtSettingsWindow::setQuitShown(bool shown) {
  quit_->setVisible(shown);
}

QtSettingsWindow::~QtSettingsWindow() {
  view_.removeObserver(observer_);
}

void QtSettingsWindow::scheduleRefresh() {
  // Many changes come in one turn (a calibration sample changes several fields); draw once.
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    refreshPending_ = false;
    refresh();
  });
}

void QtSettingsWindow::refresh() {
  const Config& config = view_.cfg();
  drawSwitch_->setChecked(config.drawEnabled());
  moveSwitch_->setChecked(config.moveEnabled());
  const SpreadCalibration& calibration = view_.calibration();
  const WindowLearning& learning = view_.learning();
  calibrate_->setEnabled(calibration.canStart());
  learn_->setEnabled(learning.canStart());
  loginSwitch_->setChecked(view_.loginOn());

  refusal_->setText(qs(view_.procedureRefusal()));
  refusal_->setVisible(!view_.procedureRefusal().empty());
  calibrationPanel_->setVisible(calibration.showsPanel());
  if (calibration.showsPanel()) calibrationPanel_->show(calibration.panel());
  learningPanel_->setVisible(learning.showsPanel());
  if (learning.showsPanel()) learningPanel_->show(learning.panel());
  const auto training = view_.training().panel();
  trainingPanel_->setVisible(training.has_value());
  if (training) trainingPanel_->show(*training);

  table_->refresh();

  spreadThreshold_->setText(qs(calibration.threshold()));
  {
    const QSignalBlocker quiet(spreadSlider_);
    spreadSlider_->setValue(sliderPosition(SpreadCalibration::spreadRange, config.spreadMM(),
                                           spreadSlider_->maximum()));
  }
  look::setToneText(*readout_, calibration.readout());
  windowDescription_->setText(qs(learning.description()));
  windowResult_->setVisible(learning.result().has_value());
  windowResult_->setText(qs(learning.result().value_or("")));
  {
    const QSignalBlocker quiet(thresholdSlider_);
    thresholdSlider_->setValue(
        sliderPosition(SettingsView::thresholdRange, config.threshold(), kThresholdSteps));
  }
  thresholdValue_->setText(thresholdText(config.threshold()));
}

void QtSettingsWindow::present() {
  refresh();
  if (!placed_) {
    // Centred on the screen the first time; afterwards where the user left it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect available = screen->availableGeometry();
      resize(width(), std::min(maximumHeight(), available.height() - kFrameAllowance));
      move(available.center() - rect().center());
    }
    placed_ = true;
  }
  show();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void QtSettingsWindow::closeEvent(QCloseEvent* event) {
  // The window stays for the rest of the run; closing hides it with its state.
  view_.disappear();
  if (willClose_) willClose_();
  event->accept();
}

void QtSettingsWindow::changeEvent(QEvent* event) {
  // Leaving the window closes the letter preview, as the system dismisses a popover, and ends a
  // recording: a key typed into another application after the user clicked away is not for us.
  // Only another window taking the focus deactivates it (see nativeEvent).
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
    view_.training().dismissPreview();
    if (view_.recording().row()) view_.recording().stop();
  }
  QWidget::changeEvent(event);
}

bool QtSettingsWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
  // While a row records a shortcut the event tap holds the keyboard; the window keeps the focus
  // all the same and must not read the grab as the user leaving (which ends the recording).
  if (isGrabFocusChange(eventType, message)) return true;
  return QWidget::nativeEvent(eventType, message, result);
}

void QtSettingsWindow::keyPressEvent(QKeyEvent* event) {
  // "완료" is the default button: Return presses it while a letter is trained.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      view_.training().letter()) {
    view_.training().stop();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vt
