#pragma once

#include <QTimer>
#include <memory>
#include <optional>

#include "platform/event_tap.h"
#include "platform/panels.h"
#include "platform/pointer.h"

class QKeyEvent;
class QMouseEvent;

namespace vt {

class WindowModeSurfaceWindow;

// Window mode on KWin. Wayland lets a program neither hide the pointer over other programs'
// windows nor see their clicks and keys, so while the pointer is to be hidden or the badge shown,
// the program puts up a see-through window of its own over every screen (the program's KWin
// script keeps it above every window, a full-screen one too, and gives it the keyboard). Its
// cursor is the badge, or nothing while the pointer is merely hidden, so the badge replaces the
// pointer; its presses, keys and wheel turns go to the event tap's callback as the X11 tap
// delivers them, so a click or Escape ends window mode, and reaches no other window. When it
// goes, the pointer is the system's again and the script activates the window that was active
// before.
//
// It goes as soon as the event blocker's window mode ends (by a click, Escape, a tap, switching
// the program off or quitting), whatever still asks for it, and comes back only when asked anew;
// a button or key held down on it keeps it until released, so the release reaches no window
// either. Changes take effect on the next turn of the event loop, so a show and a hide in the
// same turn (the badge drawn once at start) put nothing on the screen. The toolkit window exists
// only while shown: its buffer is as large as all the screens together.
//
// Where the toolkit's windows are not KWin's (Qt's offscreen platform), nothing is shown and the
// pointer is left alone. Main thread only.
class KWinWindowModeSurface : public Pointer {
 public:
  KWinWindowModeSurface();
  ~KWinWindowModeSurface() override;
  KWinWindowModeSurface(const KWinWindowModeSurface&) = delete;
  KWinWindowModeSurface& operator=(const KWinWindowModeSurface&) = delete;

  // Whether the toolkit's windows are windows KWin manages: Qt on Wayland, or on X11 through the
  // session's Xwayland.
  static bool available();

  // The pointer: hidden while hides outnumber shows, by the surface with no cursor of its own.
  void hideCursor() override;
  void showCursor() override;

  // The badge as the surface's cursor.
  void setBadgeImage(BadgePanel::Image image);
  void setBadgeShown(bool shown);
  bool badgeShown() const { return badge_; }

  // Where the surface's input goes: the event tap's callback, for the types in `mask`.
  void setCallback(std::uint64_t mask, EventTap::Callback callback);
  // The event blocker's window mode, as the tap is told it.
  void windowModeChanged(bool on);

  // Asked for now (shown, or shown on the next turn of the event loop).
  bool wanted() const;
  // The toolkit window is shown now (KWin maps it a moment later).
  bool isShown() const;
  // No change waits for the next turn of the event loop.
  bool settled() const { return !applyTimer_.isActive(); }

  // What the event tap is told of the surface's input; none for input it has no rule for
  // (modifier keys, the middle and extra buttons).
  static std::optional<TapEvent> eventFor(const QKeyEvent& event);
  static std::optional<TapEvent> eventFor(const QMouseEvent& event);

 private:
  friend class WindowModeSurfaceWindow;
  void schedule();
  void apply();
  void deliver(const std::optional<TapEvent>& event);
  // Input held down on the surface went up (or the surface lost it).
  void released();

  const bool usable_;
  std::unique_ptr<WindowModeSurfaceWindow> window_;  // while shown
  QTimer applyTimer_;
  int hides_ = 0;
  bool badge_ = false;
  BadgePanel::Image image_ = BadgePanel::Image::move;
  bool windowMode_ = false;
  bool dismissed_ = false;  // window mode ended: nothing shows until asked anew
  std::uint64_t mask_ = 0;
  EventTap::Callback callback_;
};

// The window-mode badge on KWin: the surface's cursor.
class KWinBadgePanel : public BadgePanel {
 public:
  explicit KWinBadgePanel(KWinWindowModeSurface& surface) : surface_(surface) {}
  void setImage(Image image) override { surface_.setBadgeImage(image); }
  // The cursor follows the pointer by itself.
  void setOrigin(Point) override {}
  void orderFrontRegardless() override { surface_.setBadgeShown(true); }
  void orderOut() override { surface_.setBadgeShown(false); }
  bool isVisible() const override { return surface_.badgeShown(); }

 private:
  KWinWindowModeSurface& surface_;
};

// The panels on KWin: the toolkit's stroke panel, and the badge as the window-mode surface's
// cursor where the surface can be shown (the toolkit's badge otherwise).
class KWinPanels : public Panels {
 public:
  // Both outlive the panels and the panels made here.
  KWinPanels(Panels& toolkit, KWinWindowModeSurface& surface)
      : toolkit_(toolkit), surface_(surface) {}
  std::unique_ptr<StrokePanel> makeStrokePanel() override { return toolkit_.makeStrokePanel(); }
  std::unique_ptr<BadgePanel> makeBadgePanel() override;

 private:
  Panels& toolkit_;
  KWinWindowModeSurface& surface_;
};

}  // namespace vt
