/*
 * A frameless, always-on-top tool window with a title label and an optional body label, shown
 * without taking the focus. notify fills the labels, sizes and places the window, shows it, then
 * starts a single-shot timer that hides it after kShownMs; a click hides it sooner. Each notify
 * reuses this one window, so a newer notice replaces the text and the timer of the shown one.
 */
#include "ui/notice_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/settings_style.h"

namespace vt {

QtNoticeWindow::QtNoticeWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint),
      title_(look::label({}, 12, QFont::DemiBold)),
      body_(look::label({}, 11, QFont::Normal, Tone::secondary)) {
  // Shown over whatever the user works in, which keeps the keyboard.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QStringLiteral("Velkin Touch"));
  setAutoFillBackground(true);
  title_->setWordWrap(true);
  body_->setWordWrap(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->addWidget(title_);
  column->addWidget(body_);
  setFixedWidth(kWidth);
  hideTimer_.setSingleShot(true);
  connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void QtNoticeWindow::notify(const std::string& title, const std::string& body, const QRect& near) {
  title_->setText(QString::fromStdString(title));
  body_->setText(QString::fromStdString(body));
  // An empty body hides its label, so adjustSize leaves no blank space under the title.
  body_->setVisible(!body.empty());
  adjustSize();
  place(near);
  show();
  raise();
  // Starting a running timer restarts it, so every notice gets the full time.
  hideTimer_.start(kShownMs);
}

void QtNoticeWindow::mousePressEvent(QMouseEvent*) {
  hideTimer_.stop();
  hide();
}

void QtNoticeWindow::place(const QRect& near) {
  // Falls back to the primary screen; with no screen at all the window is not moved.
  QScreen* screen = near.isValid() ? QGuiApplication::screenAt(near.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = this->size();  // as `adjustSize` made it, the width fixed
  // Below the item on a top panel, above it on a bottom one; at the top right without it.
  QPoint at(area.right() - kMargin - size.width(), area.top() + kMargin);
  if (near.isValid()) {
    at.setX(near.center().x() - size.width() / 2);
    // The item counts as on a top panel when its centre is above the area's centre, for example y
    // 10 against 540, and the notice then goes below it.
    at.setY(near.center().y() < area.center().y() ? near.bottom() + kMargin
                                                  : near.top() - kMargin - size.height());
  }
  // The clamps keep the window inside the available area, a margin from the sides but flush
  // allowed at top and bottom.
  at.setX(std::clamp(at.x(), area.left() + kMargin, area.right() - kMargin - size.width()));
  at.setY(std::clamp(at.y(), area.top(), area.bottom() - size.height()));
  move(at);
}

}  // namespace vt
