#pragma once

#include <memory>

#include "platform/panels.h"

namespace vt {

class FunctionLookup;
class Pointer;
class Screens;

// The badge that stands in for the pointer while window mode is about to start or is running:
// a white disc with a four-way arrow for moving, a diagonal arrow for resizing. The system
// pointer is hidden meanwhile and the badge follows the pointer's position.
//
// Hides and shows of the system pointer always come in pairs, however often `show` and `hide`
// are called. Main thread only.
class WindowCursor {
 public:
  // The badge's centre sits on the pointer.
  static constexpr double kHalfSide = BadgePanel::kSide / 2;
  static constexpr const char* kDefaultConnection = "_CGSDefaultConnection";
  static constexpr const char* kSetConnectionProperty = "CGSSetConnectionProperty";
  static constexpr const char* kCursorInBackground = "SetsCursorInBackground";

  WindowCursor(const Screens& screens, Pointer& pointer, Panels& panels, FunctionLookup& functions);
  WindowCursor(const WindowCursor&) = delete;
  WindowCursor& operator=(const WindowCursor&) = delete;

  static WindowCursor& shared();

  // Draws both badges and the panel once off screen, so the first `show` is immediate, and
  // asks the window server to let this background program hide the pointer.
  void prepare();
  // Hides the pointer and shows the resize badge (true) or the move badge (false) at it.
  // Showing again only switches the badge and moves it.
  void show(bool resize);
  // Moves the badge to the pointer; nothing while it is not shown.
  void update();
  // Removes the badge and gives the pointer back.
  void hide();

  bool isShown() const { return panel_ && panel_->isVisible(); }
  // This has hidden the system pointer and owes it one show.
  bool cursorHidden() const { return cursorHidden_; }
  // Background pointer control was asked for (once per run, found or not).
  bool backgroundEnabled() const { return backgroundEnabled_; }

 private:
  BadgePanel& panel();
  void requestBackgroundCursor();
  Point badgeOrigin() const;

  const Screens& screens_;
  Pointer& pointer_;
  Panels& panels_;
  FunctionLookup& functions_;
  std::unique_ptr<BadgePanel> panel_;
  bool backgroundEnabled_ = false;
  bool cursorHidden_ = false;
};

}  // namespace vt
