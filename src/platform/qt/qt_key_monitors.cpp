/*
 * Lets the program watch key-downs in its own windows before Qt shortcuts and widgets see them.
 * The constructor installs an application-wide event filter, which treats each ShortcutOverride as
 * the moment to ask the monitors. It turns the key into a KeyPress, from the X server's keyboard
 * map when an X11 display and a native scan code exist, otherwise from Qt's key and modifiers.
 * Handlers are asked newest first. When one claims the key, the override is accepted and the
 * matching KeyPress that follows is dropped, using the recorded `swallowed_` identity.
 */
#include "platform/qt/qt_key_monitors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/linux/x11_keys.h"

namespace vt {
namespace {

bool isModifierQtKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
      return true;
    default:
      return false;
  }
}

// X keysyms of Qt's keys, for when there is no X server to ask.
std::optional<X11KeySym> keysymOfQtKey(int key) {
  // Qt's letter keys carry the uppercase codes, so they are mapped to lowercase keysyms here,
  // before the Latin-1 passthrough below would keep them uppercase: Key_C gives 'c'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return X11KeySym(key - Qt::Key_A + 'a');
  // Function keys are consecutive on both sides: Key_F3 gives 0xffbe + 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F20) return X11KeySym(0xffbe + (key - Qt::Key_F1));
  if (key >= 0x20 && key <= 0x7e) return X11KeySym(key);  // Latin-1 keys share their codes
  switch (key) {
    case Qt::Key_Escape:
      return 0xff1b;
    case Qt::Key_Backspace:
      return 0xff08;
    case Qt::Key_Delete:
      return 0xffff;
    case Qt::Key_Return:
      return 0xff0d;
    case Qt::Key_Enter:
      return 0xff8d;
    case Qt::Key_Tab:
      return 0xff09;
    case Qt::Key_Home:
      return 0xff50;
    case Qt::Key_Left:
      return 0xff51;
    case Qt::Key_Up:
      return 0xff52;
    case Qt::Key_Right:
      return 0xff53;
    case Qt::Key_Down:
      return 0xff54;
    case Qt::Key_PageUp:
      return 0xff55;
    case Qt::Key_PageDown:
      return 0xff56;
    case Qt::Key_End:
      return 0xff57;
    default:
      return std::nullopt;
  }
}

X11Display* x11Display() {
  // Null when there is no QGuiApplication or when the platform is not X11, so callers fall back to
  // Qt's own key data.
  auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return native ? native->display() : nullptr;
}

}  // namespace

QtKeyMonitors::QtKeyMonitors() {
  // Needs the application object to exist already, since the instance is dereferenced unchecked.
  QCoreApplication::instance()->installEventFilter(this);
}

QtKeyMonitors::~QtKeyMonitors() {
  // The application may already be gone at destruction, so removal is guarded.
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

std::optional<KeyMonitorHandle> QtKeyMonitors::addLocalKeyDownMonitor(Handler handler) {
  // A null handler is refused rather than stored, so `dispatch` never calls an empty function.
  if (!handler) return std::nullopt;
  handlers_.emplace(next_, std::move(handler));
  // Handles start at 1 and only grow, so a removed handle is never handed out again and removing
  // it twice erases nothing.
  return next_++;
}

void QtKeyMonitors::removeMonitor(KeyMonitorHandle handle) {
  handlers_.erase(handle);
}

bool QtKeyMonitors::isModifierKey(int key) {
  return isModifierQtKey(key);
}

std::uint64_t QtKeyMonitors::flagsFromQt(Qt::KeyboardModifiers modifiers) {
  x11keys::ModifierState state;
  // Indexed like x11keys::kModifiers: control, option, shift, command ("cmd" is Super).
  state.down = {modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier),
                modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::MetaModifier)};
  return x11keys::flagsFor(state);
}

std::optional<KeyPress> QtKeyMonitors::keyPressFromQt(int key, Qt::KeyboardModifiers modifiers) {
  // Each step can fail (a modifier alone, a Qt key with no keysym, a keysym with no virtual key),
  // and any failure gives no press.
  if (isModifierKey(key)) return std::nullopt;
  const auto keysym = keysymOfQtKey(key);
  if (!keysym) return std::nullopt;
  const auto code = x11keys::virtualKeyFor(*keysym);
  if (!code) return std::nullopt;
  return KeyPress{*code, flagsFromQt(modifiers)};
}

std::optional<KeyPress> QtKeyMonitors::keyPressOf(const QKeyEvent& event) {
  if (isModifierKey(event.key())) return std::nullopt;
  X11Display* display = x11Display();
  // Without a display or a native scan code, the server's key map cannot be consulted.
  if (!display || event.nativeScanCode() == 0)
    return keyPressFromQt(event.key(), event.modifiers());
  // The key map is loaded on the first X11 key event and kept for all later ones.
  if (!keyMap_) keyMap_ = X11KeyMap::load(display);
  const auto code = keyMap_->virtualKeyFor(event.nativeScanCode());
  if (!code) return std::nullopt;
  // The flags come from the native modifier state plus the keys held down on the display.
  return KeyPress{*code, keyMap_->flagsFor(event.nativeModifiers(), keysDownOn(display))};
}

bool QtKeyMonitors::dispatch(const KeyPress& press) {
  // A handler may remove monitors while it runs.
  auto handlers = handlers_;
  // The map orders by handle, so reverse iteration is newest first; the first handler returning
  // true stops the walk.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
    if (it->second(press.keyCode, press.flags)) return true;
  return false;
}

bool QtKeyMonitors::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // A press is identified by Qt key, modifiers and scan code, which the following KeyPress
  // repeats.
  const Swallowed seen{key->key(), key->modifiers(), key->nativeScanCode()};
  if (event->type() == QEvent::KeyPress) {
    // Only the KeyPress matching the swallowed override is dropped, and only once; others pass
    // untouched.
    if (swallowed_ != seen) return false;
    swallowed_.reset();
    return true;
  }
  // The override goes to the focused object first, then up its parents: hear it once.
  QObject* focus = QGuiApplication::focusObject();
  // With no monitors nothing is dispatched. With a focus object, only its own delivery is handled;
  // with none, this check does not limit delivery.
  if (handlers_.empty() || (focus && watched != focus)) return false;
  const auto press = keyPressOf(*key);
  // Keys with no code, and presses no handler claims, go on to shortcuts and widgets as usual.
  if (!press || !dispatch(*press)) return false;
  // Claiming the override keeps a shortcut from firing; the key press that follows is dropped.
  swallowed_ = seen;
  event->accept();
  return true;
}

}  // namespace vt
