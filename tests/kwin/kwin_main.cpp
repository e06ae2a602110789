// Tests of the KWin back end on a real KWin: scripts/with-kwin.sh starts a headless
// `kwin_wayland --virtual` with its own session bus for each ctest test.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
  const int status = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
  // Leaks are looked for while Qt's plugins are still loaded: at the process's end they are
  // unloaded first, and what a plugin keeps in its own globals would then look leaked.
  __lsan_do_leak_check();
#endif
  return status;
}
