// The smallest Qt 6 status-bar program: a tray icon with a two-item menu and nothing else. The
// yardstick scripts/footprint.sh measures the program against.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);
  QPixmap image(22, 22);
  image.fill(Qt::black);
  QMenu menu;
  menu.addAction(QStringLiteral("Settings"));
  menu.addAction(QStringLiteral("Quit"), &application, &QApplication::quit);
  QSystemTrayIcon icon{QIcon(image)};
  icon.setContextMenu(&menu);
  icon.show();
  return application.exec();
}
