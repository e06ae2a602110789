#pragma once

#include <QColor>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QString>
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
