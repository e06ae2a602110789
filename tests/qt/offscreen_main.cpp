// Widget tests run on Qt's offscreen platform: no display needed, and nothing they show can be
// disturbed by (or disturb) a desktop.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/korean_ui.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  return RUN_ALL_TESTS();
}
