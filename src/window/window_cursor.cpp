/*
 * Shows a badge panel centred on the pointer in place of the hidden system pointer. The panel is
 * made lazily through Panels on first use. show hides the pointer only when cursorHidden_ is
 * clear, so hide restores it exactly once. requestBackgroundCursor looks up two window-server
 * functions by name once per run and sets the background cursor property when both exist.
 */
#include "window/window_cursor.h"

#include "platform/function_lookup.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/screens.h"

namespace vt {

WindowCursor::WindowCursor(const Screens& screens, Pointer& pointer, Panels& panels,
                           FunctionLookup& functions)
    : screens_(screens), pointer_(pointer), panels_(panels), functions_(functions) {}

WindowCursor& WindowCursor::shared() {
  static WindowCursor* instance = [] {
    Platform& p = Platform::current();
    return new WindowCursor(*p.screens, *p.pointer, *p.panels, *p.functions);
  }();
  return *instance;
}

BadgePanel& WindowCursor::panel() {
  if (!panel_) panel_ = panels_.makeBadgePanel();
  return *panel_;
}

Point WindowCursor::badgeOrigin() const {
  const Point pointer = screens_.pointerLocation();
  // With the pointer at (500, 300), the origin is (500 − kHalfSide, 300 − kHalfSide), which puts
  // the badge's centre on the pointer.
  return {pointer.x - kHalfSide, pointer.y - kHalfSide};
}

void WindowCursor::requestBackgroundCursor() {
  if (backgroundEnabled_) return;
  // Marked first, so calls that are not there are not looked for again.
  backgroundEnabled_ = true;
  auto defaultConnection = functions_.lookup(kDefaultConnection);
  auto setProperty = functions_.lookup(kSetConnectionProperty);
  if (!defaultConnection || !setProperty) return;
  // The program's own connection to the window server; "default" names it in the property call,
  // given as both the connection and the one it applies to.
  if (!defaultConnection({})) return;
  setProperty({"default", "default", kCursorInBackground, "true"});
}

void WindowCursor::prepare() {
  BadgePanel& badge = panel();
  badge.setImage(BadgePanel::Image::move);
  badge.setImage(BadgePanel::Image::resize);
  // The panel is placed far off screen, so ordering it front and then out draws both images
  // without the user seeing it.
  badge.setOrigin({-1000, -1000});
  badge.orderFrontRegardless();
  badge.orderOut();
  requestBackgroundCursor();
}

void WindowCursor::show(bool resize) {
  requestBackgroundCursor();
  BadgePanel& badge = panel();
  badge.setImage(resize ? BadgePanel::Image::resize : BadgePanel::Image::move);
  if (!cursorHidden_) {
    pointer_.hideCursor();
    cursorHidden_ = true;
  }
  badge.setOrigin(badgeOrigin());
  badge.orderFrontRegardless();
}

void WindowCursor::update() {
  // Moves the badge while it is visible or while this object still hides the pointer; otherwise
  // panel() is not called, so no panel is created just to be moved.
  if (isShown() || cursorHidden_) panel().setOrigin(badgeOrigin());
}

void WindowCursor::hide() {
  if (panel_) panel_->orderOut();
  if (cursorHidden_) {
    pointer_.showCursor();
    cursorHidden_ = false;
  }
}

}  // namespace vt
