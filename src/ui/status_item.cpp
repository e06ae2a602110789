/*
 * Mirrors the StatusMenu model into a QMenu and, once a tray exists, a QSystemTrayIcon that
 * carries that menu. The model's observer calls sync, which rebuilds the actions only when the row
 * count or the separator positions change, and otherwise updates text, shortcut, check and enabled
 * state in place. Picks go back to the model by row index through a queued call. show waits for a
 * tray through hosts_ and starts the timer that reports having none; makeTray builds the icon, and
 * updateIcon redraws it only when dimming or the panel's ink changes.
 */
#include "ui/status_item.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include "ui/app_icon.h"

namespace vt {

// The menu belongs to this object, not to the tray icon, so it exists and stays in sync before any
// tray appears and survives a tray icon being replaced.
QtStatusItem::QtStatusItem(StatusMenu& model, QObject* parent)
    : QObject(parent), model_(model), menu_(std::make_unique<QMenu>()) {
  menu_->setTitle(QString::fromUtf8(StatusMenu::kAccessibilityDescription));
  connect(menu_.get(), &QMenu::aboutToShow, this, [this] { model_.menuWillOpen(); });
  menu_->installEventFilter(this);
  noTrayTimer_.setSingleShot(true);
  // The timer is single-shot and checks tray_ when it fires, so onNoTray runs at most once per
  // start and never once a tray has been made.
  connect(&noTrayTimer_, &QTimer::timeout, this, [this] {
    if (!tray_ && onNoTray) onNoTray();
  });
  // Running sync here fills actions_, toolTip_ and icon_ before show, so makeTray has an icon and
  // a tooltip to hand the tray.
  model_.setObserver([this] { sync(); });
  sync();
}

QtStatusItem::~QtStatusItem() {
  // Without this the model could call sync on a destroyed item.
  model_.setObserver(nullptr);
}

void QtStatusItem::show() {
  // Repeat calls return here, so the timer and the tray watch start only once.
  if (shown_) return;
  shown_ = true;
  noTrayTimer_.start(noTrayMs);
  hosts_.watch([this] { makeTray(); });
}

void QtStatusItem::makeTray() {
  // Stopping the timer keeps onNoTray from firing after a late tray arrives.
  noTrayTimer_.stop();
  tray_ = std::make_unique<QSystemTrayIcon>(icon_);
  tray_->setToolTip(toolTip_);
  tray_->setContextMenu(menu_.get());
  connect(tray_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) popUp(QCursor::pos());
          });
  tray_->show();
  // The panel's colour can be read only once the icon sits in it.
  QTimer::singleShot(kPanelCheckDelayMs, this, [this] { updateIcon(); });
  if (onTrayFound) onTrayFound();
}

QRect QtStatusItem::place() const {
  return tray_ ? tray_->geometry() : QRect();
}

QColor QtStatusItem::inkFor(const QColor& ground) {
  // Lightness 0.3 gives white; exactly 0.5 is not below kDarkGround and gives black.
  return ground.lightnessF() < kDarkGround ? QColor(Qt::white) : QColor(Qt::black);
}

QColor QtStatusItem::panelInk() const {
  // The panel under the icon, read at the corners of the icon's place (the picture leaves
  // them empty); without a place, the colours of the program's own windows.
  const QRect place = this->place();
  // The tray's geometry is global; the grab takes coordinates relative to the screen holding the
  // icon's centre.
  if (QScreen* screen = place.isValid() ? QGuiApplication::screenAt(place.center()) : nullptr) {
    const QRect local = place.translated(-screen->geometry().topLeft());
    const QImage shot =
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
    if (!shot.isNull()) {
      double lightness = 0;
      const QPoint corners[] = {{0, 0},
                                {shot.width() - 1, 0},
                                {0, shot.height() - 1},
                                {shot.width() - 1, shot.height() - 1}};
      for (const QPoint& corner : corners) lightness += shot.pixelColor(corner).lightnessF();
      // Four corners of lightness 0.2, 0.2, 0.3 and 0.3 average 0.25, a dark grey, so the ink is
      // white.
      return inkFor(QColor::fromHslF(0, 0, static_cast<float>(lightness / 4)));
    }
  }
  return inkFor(QApplication::palette().color(QPalette::Window));
}

void QtStatusItem::popUp(const QPoint& at) {
  menu_->popup(at);
}

QKeySequence QtStatusItem::shortcutFor(const std::string& keyEquivalent) {
  if (keyEquivalent.empty()) return {};
  // An empty key equivalent gives an empty sequence, which matches no key press in eventFilter.
  return QKeySequence(QStringLiteral("Ctrl+") + QString::fromStdString(keyEquivalent).toUpper());
}

bool QtStatusItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched != menu_.get() || event->type() != QEvent::KeyPress) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (QAction* action : actions_) {
    // The first enabled action whose shortcut equals the pressed combination wins; the menu hides
    // before the action fires.
    if (action->isSeparator() || !action->isEnabled() || action->shortcut() != pressed) continue;
    menu_->hide();
    action->trigger();
    return true;
  }
  return false;
}

void QtStatusItem::sync() {
  const auto& items = model_.items();
  bool sameShape = actions_.size() == items.size();
  for (std::size_t i = 0; sameShape && i < items.size(); ++i)
    sameShape = actions_[i]->isSeparator() == items[i].isSeparator();
  if (!sameShape) rebuild();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const StatusMenuItem& item = items[i];
    QAction* action = actions_[i];
    if (item.isSeparator()) continue;
    action->setText(QString::fromStdString(item.title));
    action->setShortcut(shortcutFor(item.keyEquivalent));
    // Only checked rows are made checkable, so an unchecked row shows no check box at all.
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    action->setEnabled(item.enabled);
  }
  toolTip_ = QString::fromStdString(model_.toolTip());
  if (tray_ && tray_->toolTip() != toolTip_) tray_->setToolTip(toolTip_);
  updateIcon();
}

void QtStatusItem::rebuild() {
  menu_->clear();
  actions_.clear();
  const auto& items = model_.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].isSeparator()) {
      actions_.push_back(menu_->addSeparator());
      continue;
    }
    QAction* action = menu_->addAction(QString());
    action->setShortcutVisibleInContextMenu(true);
    // Queued: the pick may rebuild this menu, which must not delete the action inside its own
    // signal.
    connect(action, &QAction::triggered, this, [this, i] {
      QMetaObject::invokeMethod(
          this, [this, i] { model_.trigger(i); }, Qt::QueuedConnection);
    });
    actions_.push_back(action);
  }
}

void QtStatusItem::updateIcon() {
  const bool dimmed = model_.dimmed();
  const QColor ink = panelInk();
  // After the first draw, an unchanged dimming and ink leave the icon as it is, which spares the
  // tray a redraw on every sync.
  if (iconSet_ && dimmed == dimmedShown_ && ink == inkShown_) return;
  icon_ = appIcon(ink, dimmed);
  if (tray_) tray_->setIcon(icon_);
  dimmedShown_ = dimmed;
  inkShown_ = ink;
  iconSet_ = true;
}

}  // namespace vt
