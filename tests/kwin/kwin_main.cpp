// Tests of the KWin back end on a real KWin: scripts/with-kwin.sh starts a headless
// `kwin_wayland --virtual` with its own session bus for each ctest test.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fputs("KWin tests need a KWin session; run them through scripts/with-kwin.sh\n", stderr);
    return 1;
  }
  // The program's side runs as the program does on Plasma: Qt on the session's Wayland, where
  // its window-mode surface is one of KWin's windows.
  qputenv("QT_QPA_PLATFORM", "wayland");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
