#pragma once

#include <QObject>
#include <map>
#include <optional>

#include "platform/key_monitor.h"
#include "platform/linux/x11_key_map.h"

class QKeyEvent;

namespace vt {

// Key-down events of the program's own windows, seen by an application-wide event filter before
// any widget or shortcut. On X11 the key is read from the keyboard mapping of the server (the
// unshifted key of the key pressed, left and right modifiers told apart); elsewhere from Qt's
// key and modifiers. Modifier keys pressed alone are not key-downs and reach no monitor.
class QtKeyMonitors : public QObject, public KeyMonitors {
 public:
  QtKeyMonitors();
  ~QtKeyMonitors() override;

  std::optional<KeyMonitorHandle> addLocalKeyDownMonitor(Handler handler) override;
  void removeMonitor(KeyMonitorHandle handle) override;

  // The key press a Qt key event stands for; absent for modifier keys alone and keys the
  // program has no code for.
  std::optional<KeyPress> keyPressOf(const QKeyEvent& event);
  // The same from Qt's key and modifiers alone.
  static std::optional<KeyPress> keyPressFromQt(int key, Qt::KeyboardModifiers modifiers);
  // Keys that change the modifiers instead of typing (and the lock keys).
  static bool isModifierKey(int key);
  // The event flags of Qt's modifiers; Qt does not tell the left key from the right one.
  static std::uint64_t flagsFromQt(Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Newest first; true when one swallowed the press.
  bool dispatch(const KeyPress& press);

  std::map<KeyMonitorHandle, Handler> handlers_;
  KeyMonitorHandle next_ = 1;
  std::optional<X11KeyMap> keyMap_;
  // A key press reaches the filter first as a shortcut override sent to the focused object (the
  // monitors hear it then, before any shortcut), then as the key press itself, which is dropped
  // when a monitor swallowed the override.
  struct Swallowed {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode = 0;
    bool operator==(const Swallowed&) const = default;
  };
  std::optional<Swallowed> swallowed_;
};

}  // namespace vt
