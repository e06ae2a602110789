/*
 * Helpers for the desktop tests. They save pictures to the screenshot folder, grab the screen once
 * it stops changing, and paint the root window. They send pointer and key input through XTest on a
 * connection separate from Qt's, and start a tray program when the desktop has none. TrayHost owns
 * that tray process for its own lifetime. Its destructor waits until the tray is gone, so the next
 * TrayHost starts its own tray instead of finding the old one.
 */
#include "desktop_support.h"

#include "platform/qt/x11_desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <vector>

// Xlib last: its macros (None, KeyPress) clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vt::desktop {
namespace {

// A connection of the test's own, as another input device would be.
Display* inputDisplay() {
  // Opened on first use and kept for the whole process. If it is null, clickAt and typeKeys do
  // nothing.
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

}  // namespace

QString screenshotFolder() {
  QDir().mkpath(QStringLiteral(VELKIN_SCREENSHOT_DIR));
  return QStringLiteral(VELKIN_SCREENSHOT_DIR);
}

QString save(const QPixmap& picture, const QString& name) {
  const QString path = screenshotFolder() + QLatin1Char('/') + name;
  picture.save(path, "PNG");
  return path;
}

QPixmap grabScreen(const QRect& area) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  // The default null rect grabs the whole desktop, window 0 being the whole screen in grabWindow.
  if (area.isNull()) return screen->grabWindow(0);
  return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// Every poll grabs again, and any change restarts the timer. The grab is returned after 100 ms
// with no change, or after 5 s at most; either way the latest grab is returned.
QPixmap grabSettled(const QRect& area) {
  // The same picture over a tenth of a second of grabs counts as settled.
  constexpr int kSameFor = 100;
  QPixmap shot = grabScreen(area);
  QImage last = shot.toImage();
  QElapsedTimer same;
  same.start();
  (void)QTest::qWaitFor(
      [&] {
        shot = grabScreen(area);
        QImage image = shot.toImage();
        if (image != last) {
          last = std::move(image);
          same.restart();
        }
        return same.elapsed() >= kSameFor;
      },
      5000);
  return shot;
}

void paintDesktopBackground() {
  x11::setRootBackground(0x5b7a99);
}

void clickAt(QPoint global) {
  Display* display = inputDisplay();
  if (!display) return;
  // Moves the pointer, then presses and releases button 1. XSync waits until the server has
  // handled all three events.
  XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
}

void typeKeys(const QStringList& keysyms) {
  Display* display = inputDisplay();
  if (!display) return;
  std::vector<unsigned> codes;
  for (const QString& name : keysyms)
    codes.push_back(XKeysymToKeycode(display, XStringToKeysym(name.toLatin1().constData())));
  // All keys go down in order, then come up in reverse. So Control_L, k reaches the server as k
  // pressed while Control is held.
  for (unsigned code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XSync(display, False);
}

TrayHost::TrayHost(QColor panel) {
  // When a tray already exists, nothing is started and tray_ stays null, which the destructor
  // checks for.
  if (QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = std::make_unique<QProcess>();
  // The tint is the panel colour as 0x plus hex digits, with the leading '#' dropped. A failure to
  // start within 5 s is not reported here; isAvailable reports it.
  tray_->start(QStringLiteral("trayer"),
               {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                QStringLiteral("--height"), QStringLiteral("28"), QStringLiteral("--transparent"),
                QStringLiteral("true"), QStringLiteral("--alpha"), QStringLiteral("0"),
                QStringLiteral("--tint"), QStringLiteral("0x") + panel.name().mid(1),
                QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
  (void)QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000);
}

TrayHost::~TrayHost() {
  if (!tray_) return;
  tray_->terminate();
  if (!tray_->waitForFinished(2000)) tray_->kill();
  tray_->waitForFinished(2000);
  // The next tray starts only once this one has given up the tray selection.
  (void)QTest::qWaitFor([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 5000);
}

bool TrayHost::isAvailable() const {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace vt::desktop
