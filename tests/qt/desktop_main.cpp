// Desktop tests: the front end on a real X server with a real window manager, each saving a
// picture under the build folder for a person to look at. scripts/with-desktop.sh provides the
// server when there is no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "ui/korean_ui.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fputs("desktop tests need an X display; run them through scripts/with-desktop.sh\n",
               stderr);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  vt::useKoreanFont();
  vt::useKoreanQtTexts();
  return RUN_ALL_TESTS();
}
