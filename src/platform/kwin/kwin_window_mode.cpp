#include "platform/kwin/kwin_window_mode.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QWheelEvent>
#include <set>

#include "platform/kwin/evdev_keys.h"
#include "platform/kwin/kwin_session.h"
#include "platform/linux/x11_keys.h"
#include "platform/qt/qt_key_monitors.h"
#include "platform/qt/qt_panels.h"

namespace vt {
namespace {

// Key code of a key press without a virtual key code, as the X11 tap tells it.
constexpr std::int64_t kUnknownKey = 0xFFFF;
// Wayland and X11 both number a key as the kernel's input event code plus 8.
constexpr quint32 kKernelCodeOffset = 8;

QCursor badgeCursor(BadgePanel::Image image, qreal scale) {
  const auto side = static_cast<int>(BadgePanel::kSide);
  QPixmap pixmap(QSize(side, side) * scale);
  pixmap.setDevicePixelRatio(scale);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  drawBadge(painter, side, image);
  painter.end();
  return QCursor(pixmap, side / 2, side / 2);
}

}  // namespace

// The see-through toolkit window itself: it draws nothing and hands its input to its owner.
class WindowModeSurfaceWindow : public QRasterWindow {
 public:
  explicit WindowModeSurfaceWindow(KWinWindowModeSurface& owner) : owner_(owner) {
    // WindowStaysOnTopHint counts on X11 only; on Wayland the program's script keeps it above.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setTitle(QString::fromUtf8(KWinSession::kSurfaceTitle));
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);
  }

  // A button or key went down here and has not come up yet.
  bool holding() const { return buttons_ != Qt::NoButton || !keys_.empty(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
  }
  void mousePressEvent(QMouseEvent* event) override {
    buttons_ |= event->button();
    owner_.deliver(KWinWindowModeSurface::eventFor(*event));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    buttons_ &= ~event->button();
    owner_.deliver(KWinWindowModeSurface::eventFor(*event));
    owner_.released();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->isAutoRepeat()) return;
    keys_.insert(event->nativeScanCode());
    owner_.deliver(KWinWindowModeSurface::eventFor(*event));
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (event->isAutoRepeat()) return;
    keys_.erase(event->nativeScanCode());
    owner_.released();
  }
  void wheelEvent(QWheelEvent*) override {
    TapEvent event;
    event.type = TapEventType::scrollWheel;
    owner_.deliver(event);
  }
  bool event(QEvent* event) override {
    // Whatever was held here is no longer, as far as the surface can know.
    if (event->type() == QEvent::FocusOut) keys_.clear();
    if (event->type() == QEvent::Leave) buttons_ = Qt::NoButton;
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Leave) owner_.released();
    return QRasterWindow::event(event);
  }

 private:
  KWinWindowModeSurface& owner_;
  Qt::MouseButtons buttons_;
  std::set<quint32> keys_;
};

KWinWindowModeSurface::KWinWindowModeSurface() : usable_(available()) {
  applyTimer_.setSingleShot(true);
  applyTimer_.setInterval(0);
  QObject::connect(&applyTimer_, &QTimer::timeout, [this] { apply(); });
}

KWinWindowModeSurface::~KWinWindowModeSurface() = default;

bool KWinWindowModeSurface::available() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("wayland") || platform == QLatin1String("xcb");
}

void KWinWindowModeSurface::hideCursor() {
  ++hides_;
  dismissed_ = false;
  schedule();
}

void KWinWindowModeSurface::showCursor() {
  if (hides_ > 0) --hides_;
  schedule();
}

void KWinWindowModeSurface::setBadgeImage(BadgePanel::Image image) {
  image_ = image;
  schedule();
}

void KWinWindowModeSurface::setBadgeShown(bool shown) {
  badge_ = shown;
  if (shown) dismissed_ = false;
  schedule();
}

void KWinWindowModeSurface::setCallback(std::uint64_t mask, EventTap::Callback callback) {
  mask_ = mask;
  callback_ = std::move(callback);
}

void KWinWindowModeSurface::windowModeChanged(bool on) {
  if (windowMode_ && !on) dismissed_ = true;
  windowMode_ = on;
  schedule();
}

bool KWinWindowModeSurface::wanted() const {
  return usable_ && !dismissed_ && (hides_ > 0 || badge_);
}

bool KWinWindowModeSurface::isShown() const {
  return window_ != nullptr && window_->isVisible();
}

void KWinWindowModeSurface::schedule() {
  if (usable_ && !applyTimer_.isActive()) applyTimer_.start();
}

void KWinWindowModeSurface::apply() {
  const bool show = wanted() || (window_ != nullptr && window_->holding());
  if (!show) {
    // Gone rather than hidden: its buffer is as large as the screens.
    window_.reset();
    return;
  }
  if (window_ == nullptr) window_ = std::make_unique<WindowModeSurfaceWindow>(*this);
  const qreal scale = QGuiApplication::primaryScreen() != nullptr
                          ? QGuiApplication::primaryScreen()->devicePixelRatio()
                          : 1.0;
  if (badge_)
    window_->setCursor(badgeCursor(image_, scale));
  else
    window_->setCursor(Qt::BlankCursor);
  if (window_->isVisible()) return;
  // Every screen: the script places it there too, where the window system will not let the
  // program place its own window.
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  if (desktop.isValid()) window_->setGeometry(desktop);
  window_->show();
}

void KWinWindowModeSurface::deliver(const std::optional<TapEvent>& event) {
  if (!event || !callback_ || event->type < 0 || event->type >= 64) return;
  if ((mask_ & (std::uint64_t{1} << event->type)) == 0) return;
  callback_(*event);
}

void KWinWindowModeSurface::released() {
  schedule();
}

std::optional<TapEvent> KWinWindowModeSurface::eventFor(const QKeyEvent& event) {
  std::optional<std::uint16_t> virtualKey;
  if (event.nativeScanCode() >= kKernelCodeOffset)
    virtualKey = evdevkeys::virtualKeyFor(event.nativeScanCode() - kKernelCodeOffset);
  // A key the kernel's codes do not name (or an event without a scan code): Qt's key then.
  if (!virtualKey) {
    if (auto press = QtKeyMonitors::keyPressFromQt(event.key(), event.modifiers()))
      virtualKey = press->keyCode;
  }
  if (virtualKey ? x11keys::isModifierKey(*virtualKey) : QtKeyMonitors::isModifierKey(event.key()))
    return std::nullopt;
  TapEvent tapEvent;
  tapEvent.type = TapEventType::keyDown;
  tapEvent.keyCode = virtualKey ? static_cast<std::int64_t>(*virtualKey) : kUnknownKey;
  tapEvent.flags = QtKeyMonitors::flagsFromQt(event.modifiers());
  return tapEvent;
}

std::optional<TapEvent> KWinWindowModeSurface::eventFor(const QMouseEvent& event) {
  const bool press = event.type() == QEvent::MouseButtonPress;
  TapEvent tapEvent;
  if (event.button() == Qt::LeftButton && press)
    tapEvent.type = TapEventType::leftMouseDown;
  else if (event.button() == Qt::RightButton)
    tapEvent.type = press ? TapEventType::rightMouseDown : TapEventType::rightMouseUp;
  else
    return std::nullopt;
  return tapEvent;
}

std::unique_ptr<BadgePanel> KWinPanels::makeBadgePanel() {
  if (!KWinWindowModeSurface::available()) return toolkit_.makeBadgePanel();
  return std::make_unique<KWinBadgePanel>(surface_);
}

}  // namespace vt
