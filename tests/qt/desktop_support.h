#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

namespace vt::desktop {

// The folder the pictures are saved in (under the build folder).
QString screenshotFolder();
// Saves a picture there under `name` ("tray-menu.png") and returns its path.
QString save(const QPixmap& picture, const QString& name);
// The whole screen as it is now, cut to `area` (Qt coordinates) when one is given.
QPixmap grabScreen(const QRect& area = {});
// `area` once what is drawn there has stopped changing: the window manager draws its frames and
// the server applies a window's painting in their own time, so a picture taken at once may show
// a window half drawn. Waits at most a few seconds.
QPixmap grabSettled(const QRect& area);

// Paints the bare server's black root window a calm blue, so pictures of windows are taken
// against something like a desktop.
void paintDesktopBackground();

// Input as a person gives it, through the X server's test extension: the server routes it as it
// routes the keyboard and the mouse, to whoever holds a grab or has the focus. Both wait until
// the server has taken it.
// Moves the pointer to `global` (Qt coordinates) and clicks the left button there.
void clickAt(QPoint global);
// Presses the keys (X keysym names, "Control_L", "k") in order and releases them in reverse.
void typeKeys(const QStringList& keysyms);

// A system tray for the status item: the desktop's own when it has one, else a small tray
// program in a panel of colour `panel` started for the test and stopped with it.
class TrayHost {
 public:
  explicit TrayHost(QColor panel = QColor(0xE8, 0xE8, 0xE8));
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;
  bool isAvailable() const;

 private:
  std::unique_ptr<QProcess> tray_;
};

}  // namespace vt::desktop
