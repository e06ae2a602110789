/*
 * Tests QtDialogs::alert against the QMessageBox it opens. With no button titles the box shows one
 * button, and Return gives 0. Otherwise alert returns the index of the chosen button: Return picks
 * the first and Escape the last.
 */
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "modal.h"

namespace vt {
namespace {

// Finds a box button by its shown text, or returns null when none matches.
QPushButton* buttonTitled(QMessageBox& box, const QString& title) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == title) return qobject_cast<QPushButton*>(button);
  return nullptr;
}

TEST(QtDialogs, AnUpdateAlertHasItsMessageAndOneConfirmingButton) {
  QtDialogs dialogs;
  QString shown;
  int buttons = 0;
  whenModalShows<QMessageBox>([&](QMessageBox& box) {
    shown = box.text();
    buttons = static_cast<int>(box.buttons().size());
    QTest::keyClick(&box, Qt::Key_Return);
  });
  EXPECT_EQ(dialogs.alert("최신 버전이에요 (1.0.0)", "", {}), 0);
  EXPECT_EQ(shown, QStringLiteral("최신 버전이에요 (1.0.0)"));
  EXPECT_EQ(buttons, 1);
}

TEST(QtDialogs, ReportsTheButtonChosenAndEscapeTakesTheLast) {
  QtDialogs dialogs;
  whenModalShows<QMessageBox>(
      [](QMessageBox& box) { buttonTitled(box, QStringLiteral("취소"))->click(); });
  EXPECT_EQ(dialogs.alert("글자 추가", "", {"추가", "취소"}), 1);

  whenModalShows<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
  EXPECT_EQ(dialogs.alert("글자 추가", "", {"추가", "취소"}), 0);

  whenModalShows<QMessageBox>([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
  EXPECT_EQ(dialogs.alert("글자 추가", "", {"추가", "취소"}), 1);
}

}  // namespace
}  // namespace vt
