#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>

#include "settings_window_fixture.h"

namespace vt {
namespace {

using Window = SettingsWindowFixture;

TEST_F(Window, HasItsTitleAndSizeAndDrawsTheSettings) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Velkin Touch"));
  EXPECT_EQ(window->minimumSize(), QSize(560, 700));
  EXPECT_EQ(window->maximumSize(), QSize(560, 700));
  config.setSpreadMM(31);
  config.setThreshold(0.75);
  settle();
  EXPECT_EQ(window->spreadThreshold()->text(), QStringLiteral("31mm 이상이면 글자"));
  EXPECT_EQ(window->spreadSlider()->value(), 16);
  EXPECT_EQ(window->thresholdSlider()->value(), 500);
  EXPECT_EQ(window->readout()->text(),
            QStringLiteral("트랙패드에 두 손가락을 대보면 간격이 여기 표시돼요"));
  liveState.setSpreadMM(35.4);
  settle();
  EXPECT_EQ(window->readout()->text(), QStringLiteral("방금 댄 두 손가락: 35mm → 글자"));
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
  for (int i = 0; i < 3; ++i) view.calibrationSample(12, 5);
  settle();
  EXPECT_EQ(window->calibrationPanel()->instruction().text(),
            QStringLiteral("검지+중지를 붙여서 트랙패드에 1초쯤 댔다 떼기"));
  EXPECT_EQ(window->calibrationPanel()->counter().text(), QStringLiteral("3/10"));
  QTest::mouseClick(window->calibrationPanel()->cancelButton(), Qt::LeftButton);
  settle();
  EXPECT_FALSE(window->calibrationPanel()->isVisible());
  EXPECT_EQ(view.calStep(), 0);

  // Learning starts from its button; the threshold slider's ends store the ends exactly.
  QTest::mouseClick(window->learnButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(window->learningPanel()->isVisible());
  EXPECT_EQ(window->learningPanel()->counter().text(), QStringLiteral("0/5"));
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
  ASSERT_TRUE(view.recordingId());
  window->close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(view.calStep(), 0);
  EXPECT_FALSE(view.recordingId());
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
  EXPECT_EQ(view.selectedId(), action(1).id);
  EXPECT_TRUE(row(1).isSelected());
  QTest::mouseClick(window->table()->deleteButton(), Qt::LeftButton);
  settle();
  ASSERT_EQ(config.actions().size(), 2u);
  EXPECT_EQ(action(1).letter, "C");
  EXPECT_EQ(view.selectedId(), action(1).id);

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
  EXPECT_EQ(row(0).valueButton()->text(), QStringLiteral("notes.txt"));
}

TEST_F(Window, ARecordedKeyComesFromTheKeyboardThroughTheLocalMonitor) {
  present();
  bind({"A"}, ActionKind::shortcut);
  QTest::mouseClick(row(0).valueButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(row(0).valueButton()->text(), QStringLiteral("키를 누르세요… (esc 취소)"));

  QTest::keyClick(window->windowHandle(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(action(0).value, "ctrl+shift+k");
  EXPECT_FALSE(view.recordingId());

  // Escape cancels without touching the value.
  QTest::mouseClick(row(0).valueButton(), Qt::LeftButton);
  QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(action(0).value, "ctrl+shift+k");
  EXPECT_FALSE(view.recordingId());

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
  QStringList titles;
  for (QAction* item : menu->actions()) titles << item->text();
  ASSERT_GE(titles.size(), 4);
  EXPECT_EQ(titles[0], QStringLiteral("직접 입력…"));
  EXPECT_EQ(titles[2], QStringLiteral("Down"));
  menu->actions()[2]->trigger();
  settle();
  ASSERT_EQ(config.actions().size(), 3u);
  EXPECT_TRUE(window->table()->row(*view.selectedId())->isSelected());

  sim.choosers.answerPrompt(" ✓ ");
  menu->actions()[0]->trigger();
  // The prompt opens once the menu has closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sim.choosers.prompts().size() == 1u; }, 2000));
  settle();
  EXPECT_EQ(view.training(), std::optional<std::string>("✓"));
  ASSERT_TRUE(window->trainingPanel()->isVisible());
  EXPECT_EQ(window->trainingPanel()->progress().text(),
            QStringLiteral("3번 이상 그리면 정확해져요 · 지금까지 0번"));
  // Return presses "완료".
  QTest::keyClick(window.get(), Qt::Key_Return);
  settle();
  EXPECT_FALSE(view.training());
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
  EXPECT_EQ(popover.caption().text(), QStringLiteral("A · 기본 모양"));
  EXPECT_EQ(popover.drawing().size(), QSize(140, 140));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(row(0).letterField(), &leave);
  settle();
  EXPECT_FALSE(popover.isVisible());
}

}  // namespace
}  // namespace vt
