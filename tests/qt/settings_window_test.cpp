#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QScrollBar>
#include <QTest>

#include "actions/key_profile.h"
#include "settings_window_fixture.h"

namespace vt {
namespace {

using look::qs;
using Window = SettingsWindowFixture;

// The titles of a menu's items, a divider as an empty one.
QStringList titles(const QMenu& menu) {
  QStringList list;
  for (const QAction* item : menu.actions()) list << item->text();
  return list;
}

TEST_F(Window, HasItsTitleAndSizeAndDrawsTheSettings) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Velkin Touch"));
  EXPECT_FALSE(window->windowIcon().isNull());
  config.setSpreadMM(31);
  config.setThreshold(0.75);
  settle();
  const SpreadCalibration& calibration = view.calibration();
  EXPECT_EQ(window->spreadThreshold()->text(), qs(calibration.threshold()));
  EXPECT_EQ(window->spreadSlider()->value(), 16);
  EXPECT_EQ(window->thresholdSlider()->value(), 15);
  EXPECT_EQ(window->thresholdValue()->text(), QStringLiteral("0.75"));
  // One arrow key is one hundredth.
  window->thresholdSlider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_DOUBLE_EQ(config.threshold(), 0.76);
  settle();
  EXPECT_EQ(window->thresholdValue()->text(), QStringLiteral("0.76"));
  const QString hint = window->readout()->text();
  EXPECT_EQ(hint, qs(calibration.readout().text));
  liveState.setSpreadMM(35.4);
  settle();
  EXPECT_EQ(window->readout()->text(), qs(calibration.readout().text));
  EXPECT_NE(window->readout()->text(), hint);
  EXPECT_EQ(window->windowDescription()->text(), qs(view.learning().description()));
  EXPECT_TRUE(window->windowResult()->isHidden());
}

// Small laptop screens: the window fits the screen's free height and its content scrolls; on a
// tall screen it shows the content whole.
TEST_F(Window, FitsTheScreenAndScrollsItsContent) {
  present();
  const QRect available = window->screen()->availableGeometry();
  EXPECT_LE(window->frameGeometry().height(), available.height());
  EXPECT_LE(window->height(), QtSettingsWindow::kHeight);
  EXPECT_GE(window->scrollArea()->widget()->height(), QtSettingsWindow::kHeight);
  if (window->height() < QtSettingsWindow::kHeight) {
    EXPECT_GT(window->scrollArea()->verticalScrollBar()->maximum(), 0);
  }
  EXPECT_LE(window->minimumHeight(), 720 - QtSettingsWindow::kFrameAllowance);
  EXPECT_LE(window->width(), 1280);
}

// Long names give way at the window's own width: no row is wider than the table, so every
// column (the last one, "내 획", included) stays in view under its header and nothing scrolls
// sideways; the name ends in "…" and the whole of it is in the tooltip.
TEST_F(Window, LongNamesFitTheTableAtTheWindowsWidth) {
  const std::string longName =
      "회의록 2026년 12월 정기 총회 발표 자료와 부록 및 참석자 명단 최종 수정본.pdf";
  config.setActions({CharAction("A", ActionKind::openFile, "/home/me/" + longName),
                     CharAction("B", ActionKind::openApp,
                                "/opt/long-application-name-that-keeps-going/bin/launcher-of-"
                                "the-application-with-the-longest-name"),
                     CharAction("C", ActionKind::shortcut, "ctrl+shift+k")});
  present();
  settle();
  ASSERT_EQ(window->width(), window->maximumWidth());

  QScrollArea& rows = *window->table()->rowsArea();
  EXPECT_EQ(rows.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(window->scrollArea()->horizontalScrollBar()->maximum(), 0);
  const QWidget& viewport = *rows.viewport();
  for (std::size_t i = 0; i < config.actions().size(); ++i) {
    const QPushButton& training = *row(i).trainingButton();
    const QRect inViewport(training.mapTo(&viewport, QPoint(0, 0)), training.size());
    EXPECT_TRUE(viewport.rect().contains(inViewport)) << i;
  }
  const QPushButton& file = *row(0).valueButton();
  EXPECT_TRUE(file.text().endsWith(QChar(0x2026))) << file.text().toStdString();
  EXPECT_EQ(file.toolTip(), qs(longName));
  // A short label shows whole, without a tooltip.
  EXPECT_EQ(row(2).valueButton()->text(), qs(view.keys().shown("ctrl+shift+k")));
  EXPECT_TRUE(row(2).valueButton()->toolTip().isEmpty());
}

// A recording ends when the user clicks away to another application.
TEST_F(Window, LeavingTheWindowEndsARecording) {
  bind({"K"}, ActionKind::shortcut);
  present();
  view.recording().start(action(0).id);
  ASSERT_TRUE(view.recording().row());
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(view.recording().row());
}

TEST_F(Window, HeaderAndBottomControlsReachTheirFlows) {
  present();
  QTest::mouseClick(window->drawSwitch(), Qt::LeftButton);
  EXPECT_FALSE(config.drawEnabled());

  // Calibration: its panel with the first step, dots that fill, and cancelling.
  QTest::mouseClick(window->calibrateButton(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(window->calibrationPanel()->isVisible());
  EXPECT_FALSE(window->calibrateButton()->isEnabled());
  EXPECT_TRUE(window->learnButton()->isEnabled());
  for (int i = 0; i < 3; ++i) view.calibration().sample(12, 5);
  settle();
  const ProcedurePanel calibrating = view.calibration().panel();
  EXPECT_EQ(calibrating.collected, 3);
  EXPECT_EQ(window->calibrationPanel()->instruction().text(), qs(calibrating.instruction));
  EXPECT_EQ(window->calibrationPanel()->counter().text(), qs(calibrating.counter()));
  QTest::mouseClick(window->calibrationPanel()->cancelButton(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(window->calibrationPanel()->isVisible());
  EXPECT_EQ(view.calibration().step(), SpreadCalibration::Step::off);

  // Learning starts from its button; the threshold slider's ends store the ends exactly.
  QTest::mouseClick(window->learnButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(window->learningPanel()->isVisible());
  EXPECT_EQ(window->learningPanel()->counter().text(), qs(view.learning().panel().counter()));
  QTest::keyClick(window->thresholdSlider(), Qt::Key_End);
  EXPECT_EQ(config.threshold(), 0.9);
  QTest::keyClick(window->thresholdSlider(), Qt::Key_Home);
  EXPECT_EQ(config.threshold(), 0.6);

  // The login switch snaps back when the system refuses.
  sim.loginItem.refuse = true;
  QTest::mouseClick(window->loginSwitch(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(window->loginSwitch()->isChecked());
}

TEST_F(Window, ClosingHidesTheWindowAndEndsEveryProcedure) {
  present();
  QTest::mouseClick(window->calibrateButton(), Qt::LeftButton);
  bind({"A"}, ActionKind::shortcut);
  QTest::mouseClick(row(0).valueButton(), Qt::LeftButton);
  ASSERT_TRUE(view.recording().row());
  window->close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(view.calibration().step(), SpreadCalibration::Step::off);
  EXPECT_FALSE(view.recording().row());
  EXPECT_FALSE(engine.onCalibrate);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(Window, RowsSelectEditAndDelete) {
  present();
  bind({"A", "B", "C"});
  ASSERT_EQ(window->table()->rows().size(), 3u);

  // A click on the row (not on a control) selects it; the footer's button deletes it and
  // selects the row that moved up.
  QTest::mouseClick(&row(1), Qt::LeftButton, {}, QPoint(row(1).width() - 70, 4));
  settle();
  EXPECT_EQ(view.table().selectedId(), action(1).id);
  EXPECT_TRUE(row(1).isSelected());
  QTest::mouseClick(window->table()->deleteButton(), Qt::LeftButton);
  settle();
  ASSERT_EQ(config.actions().size(), 2u);
  EXPECT_EQ(action(1).letter, "C");
  EXPECT_EQ(view.table().selectedId(), action(1).id);

  // Typing in a letter field edits the binding as it goes; Return puts the table in order.
  QLineEdit* letter = row(0).letterField();
  letter->setFocus();
  QTest::keyClicks(letter, "Z");
  EXPECT_EQ(action(0).letter, "AZ");
  QTest::keyClick(letter, Qt::Key_Backspace);
  QTest::keyClick(letter, Qt::Key_Backspace);
  QTest::keyClicks(letter, "Up");
  EXPECT_EQ(action(0).letter, "Up");
  EXPECT_EQ(action(1).letter, "C");
  settle();
  EXPECT_TRUE(letter->hasFocus()) << "redrawing must not take the field away";

  // The switch and the opacity of a binding that is off.
  QTest::mouseClick(row(1).enabledBox(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(action(1).enabled);
  EXPECT_DOUBLE_EQ(row(1).opacity(), 0.45);
}

TEST_F(Window, KindPickerClearsTheValueAndOpensTheFileChooser) {
  present();
  bind({"A"});
  config.setActions({CharAction("A", ActionKind::openApp, "/usr/share/applications/x.desktop")});
  settle();
  QComboBox* kinds = row(0).kindPicker();
  const int openFile = kinds->findData(static_cast<int>(ActionKind::openFile));
  ASSERT_GE(openFile, 0);
  sim.choosers.answerPanel("/home/me/notes.txt");
  kinds->setCurrentIndex(openFile);
  emit kinds->activated(openFile);
  EXPECT_EQ(action(0).kind, ActionKind::openFile);
  EXPECT_EQ(action(0).value, "");
  sim.time.runUntilIdle();  // the chooser opens on the next turn
  EXPECT_EQ(action(0).value, "/home/me/notes.txt");
  settle();
  EXPECT_EQ(row(0).valueButton()->text(), qs(view.table().row(action(0)).label.text));
}

TEST_F(Window, ARecordedKeyComesFromTheKeyboardThroughTheLocalMonitor) {
  present();
  bind({"A"}, ActionKind::shortcut);
  QTest::mouseClick(row(0).valueButton(), Qt::LeftButton);
  settle();
  ASSERT_EQ(view.recording().row(), action(0).id);
  EXPECT_EQ(row(0).valueButton()->text(), qs(view.recording().label(action(0)).text));

  QTest::keyClick(window->windowHandle(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(action(0).value, "ctrl+shift+k");
  EXPECT_FALSE(view.recording().row());

  // Escape cancels without touching the value.
  QTest::mouseClick(row(0).valueButton(), Qt::LeftButton);
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(action(0).value, "ctrl+shift+k");
  EXPECT_FALSE(view.recording().row());

  // With nothing recording, keys reach the widgets again.
  QLineEdit* letter = row(0).letterField();
  letter->setFocus();
  QTest::keyClick(window->windowHandle(), Qt::Key_B);
  EXPECT_EQ(action(0).letter, "Ab");
}

TEST_F(Window, AddMenuAddsAFreeLetterAndTheCustomPromptTrainsANewShape) {
  present();
  bind({"A", "Up"});
  QMenu* menu = window->table()->addMenu();
  emit menu->aboutToShow();
  QStringList expected;
  for (const AddMenuItem& item : view.table().addMenu()) expected << qs(item.title);
  EXPECT_EQ(titles(*menu), expected);
  ASSERT_GE(expected.size(), 4);
  ASSERT_EQ(expected[2], QStringLiteral("Down"));
  menu->actions()[2]->trigger();
  settle();
  ASSERT_EQ(config.actions().size(), 3u);
  EXPECT_TRUE(window->table()->row(*view.table().selectedId())->isSelected());

  sim.choosers.answerPrompt(" ✓ ");
  menu->actions()[0]->trigger();
  // The prompt opens once the menu has closed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sim.choosers.prompts().empty(); }, 2000));
  settle();
  EXPECT_EQ(sim.choosers.prompts().size(), 1u);
  EXPECT_EQ(view.training().letter(), std::optional<std::string>("✓"));
  ASSERT_TRUE(window->trainingPanel()->isVisible());
  EXPECT_EQ(window->trainingPanel()->progress().text(), qs(view.training().panel()->progress));
  // Return presses "완료".
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(view.training().letter());
  EXPECT_FALSE(window->trainingPanel()->isVisible());
}

TEST_F(Window, ThePointerOnALetterOpensItsAnimatedPreview) {
  present();
  bind({"A"});
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(row(0).letterField(), &enter);
  settle();
  PreviewPopover& popover = window->table()->popover();
  ASSERT_TRUE(popover.isVisible());
  const auto preview = view.table().row(action(0)).preview;
  ASSERT_TRUE(preview);
  EXPECT_EQ(popover.caption().text(), qs(preview->caption()));
  EXPECT_EQ(popover.drawing().size(), QSize(140, 140));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row(0).letterField(), &leave);
  settle();
  EXPECT_FALSE(popover.isVisible());
}

// "종료" is there only while the program has no status item to quit from, and then quits.
TEST_F(Window, QuitIsOfferedOnlyWithoutAStatusItem) {
  int quits = 0;
  window->quit = [&] { ++quits; };
  present();
  EXPECT_FALSE(window->quitButton()->isVisible());
  window->setQuitShown(true);
  ASSERT_TRUE(window->quitButton()->isVisible());
  EXPECT_EQ(window->quitButton()->text(), QStringLiteral("종료"));
  QTest::mouseClick(window->quitButton(), Qt::LeftButton);
  EXPECT_EQ(quits, 1);
  window->setQuitShown(false);
  EXPECT_FALSE(window->quitButton()->isVisible());
}

}  // namespace
}  // namespace vt
