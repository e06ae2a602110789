/*
 * Implements the screen and pointer queries on Qt. Each screen's full and available rectangles,
 * and the pointer position, are converted by toToolkit with the primary screen's geometry as the
 * reference, so all results share one frame. Both screen queries return nothing when Qt has no
 * primary screen. Pressed buttons come from the X server when it answers, otherwise from Qt.
 */
#include "platform/qt/qt_screens.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QWidget>

#include "platform/qt/qt_geometry.h"
#include "platform/qt/x11_desktop.h"

namespace vt {
namespace {

Screen toScreen(const QScreen& screen, const QRect& primary) {
  return {toToolkit(QRectF(screen.geometry()), primary),
          toToolkit(QRectF(screen.availableGeometry()), primary)};
}

}  // namespace

QRect QtScreens::primaryGeometry() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry() : QRect();
}

std::vector<Screen> QtScreens::screens() const {
  std::vector<Screen> result;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return result;
  const QRect origin = primary->geometry();
  // The primary goes in first, and the loop skips it so it is not listed twice.
  result.push_back(toScreen(*primary, origin));
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) result.push_back(toScreen(*screen, origin));
  return result;
}

std::optional<Screen> QtScreens::mainScreen() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return std::nullopt;
  const QScreen* main = primary;
  // The active window's screen is preferred over the primary, but the conversion still uses the
  // primary's geometry.
  if (const QWidget* active = QApplication::activeWindow(); active && active->screen())
    main = active->screen();
  return toScreen(*main, primary->geometry());
}

Point QtScreens::pointerLocation() const {
  // With no primary screen, the conversion receives an empty rectangle.
  return toToolkit(QCursor::pos(), primaryGeometry());
}

std::uint32_t QtScreens::pressedMouseButtons() const {
  if (auto buttons = x11::pressedMouseButtons()) return *buttons;
  const Qt::MouseButtons qt = QGuiApplication::mouseButtons();
  std::uint32_t bits = 0;
  // Left is 1, right 2 and middle 4, so left and middle held together give 5; other buttons are
  // not reported.
  if (qt & Qt::LeftButton) bits |= 1u;
  if (qt & Qt::RightButton) bits |= 2u;
  if (qt & Qt::MiddleButton) bits |= 4u;
  return bits;
}

}  // namespace vt
