/*
 * Moves and resizes the window under the pointer during a drag, and carries out one-shot window
 * commands, all through the accessibility service. A drag runs `begin`, then any number of `move`
 * and `resize` calls, then `end`. `begin` grabs the window and copies its frame into `pos_` and
 * `size_`. `move` and `resize` change those copies and mark them pending, and `apply` writes
 * pending values at most once per `kApplyInterval`. For a full-screen window, `begin` asks it to
 * leave full screen, and `apply` holds every write until `leftFullScreen` sees an ordinary frame,
 * then shifts the accumulated changes onto it. The static commands each find their window with
 * `windowAtCursor`; `maximize` and `unmaximize` share the program-wide `SavedFrames` list.
 */
#include "window/window_mover.h"

#include <algorithm>
#include <cmath>

#include "actions/shortcut.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/screens.h"
#include "platform/workspace.h"

namespace vt {

// --- SavedFrames ---

SavedFrames& SavedFrames::shared() {
  // Built on first call, and thread-safe under C++11 static-local rules. It is never deleted, so
  // the reference stays valid through program exit.
  static SavedFrames* instance = new SavedFrames();
  return *instance;
}

bool SavedFrames::contains(const AXElement& window) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& entry) { return entry.window == window; });
}

std::optional<Rect> SavedFrames::take(const AXElement& window) {
  // Newest entry first. `std::next(entry).base()` is the forward iterator to the element `entry`
  // points at, because a reverse iterator's base sits one past its element.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->window == window) {
      Rect frame = entry->frame;
      entries_.erase(std::next(entry).base());
      return frame;
    }
  }
  return std::nullopt;
}

// --- services ---

WindowMover::Services WindowMover::Services::shared() {
  // All five platform pointers are dereferenced, so each must be set before this is called.
  Platform& platform = Platform::current();
  return Services{*platform.accessibility, *platform.screens, *platform.workspace,
                  *platform.keyboard,      *platform.clock,   SavedFrames::shared()};
}

// --- the instance: dragging one window ---

WindowMover::WindowMover(Services services) : services_(services) {}

bool WindowMover::begin() {
  // Flushes anything still pending for a previously held window before that window is replaced.
  apply();
  // Cleared up front so that every early `return false` below leaves `isActive()` false.
  window_ = {};
  AXElement window = windowAtCursor(services_);
  if (!window) return false;
  auto position = pointValue(services_.accessibility, window);
  auto size = sizeValue(services_.accessibility, window);
  if (!position || !size) return false;
  // Dropped so that a full-screen wait left from an earlier window cannot hold back writes to this
  // one.
  fullScreenFrame_.reset();
  // Comparing the optional with `true` makes an unreadable attribute count as not full screen.
  if (attributeAs<bool>(services_.accessibility, window, ax::kFullScreen) == true) {
    if (!services_.accessibility.setAttribute(window, ax::kFullScreen, false)) return false;
    // Keeps the full-screen frame as the reference that `leftFullScreen` measures the ordinary
    // frame against. Resetting `leftAt_` restarts its grace timer.
    fullScreenFrame_ = Rect{*position, *size};
    leftAt_.reset();
  }
  window_ = window;
  pos_ = *position;
  size_ = *size;
  // Nothing is pending yet: `pos_` and `size_` equal the frame just read.
  pendingPos_ = false;
  pendingSize_ = false;
  // Raised even when a full-screen exit is still in progress; geometry writes are what wait.
  bringToFront(services_, window_);
  return true;
}

// Whether the window asked to leave full screen is an ordinary window again; once it is, the
// changes made meanwhile are carried over to its ordinary frame.
bool WindowMover::leftFullScreen() {
  // With no full-screen exit in progress, the window is already ordinary and writes go through at
  // once.
  if (!fullScreenFrame_) return true;
  Accessibility& accessibility = services_.accessibility;
  if (attributeAs<bool>(accessibility, window_, ax::kFullScreen) == true) return false;
  auto position = pointValue(accessibility, window_);
  auto size = sizeValue(accessibility, window_);
  if (!position || !size) return false;
  const Rect full = *fullScreenFrame_;
  // The manager may flip the full-screen flag before it changes the frame. An unchanged frame
  // starts a timer on first sight, and is taken as the ordinary frame only after
  // `kLeaveFullScreenWait`. Example: first seen at t=5.0, a call at 5.4 gives 0.4 < 1.0 and
  // returns false, while a call at 6.0 goes on.
  if (Rect{*position, *size} == full) {
    const double now = services_.clock.now();
    if (!leftAt_) leftAt_ = now;
    if (now - *leftAt_ < kLeaveFullScreenWait) return false;
  }
  // `begin` set `pos_` and `size_` to the full-screen frame, so their offset from `full` is what
  // the drag added meanwhile. Example: full origin (0,0), pos_ (30,20), new ordinary origin
  // (200,100) gives (230,120). Full width 1440, size_ 1480 and new width 800 give 840, never below
  // kMinWidth.
  pos_ = {position->x + pos_.x - full.origin.x, position->y + pos_.y - full.origin.y};
  size_ = {std::max(kMinWidth, size->width + size_.width - full.size.width),
           std::max(kMinHeight, size->height + size_.height - full.size.height)};
  // Cleared so that later `apply` calls write straight away.
  fullScreenFrame_.reset();
  return true;
}

void WindowMover::move(double dx, double dy) {
  // Deltas arriving with nothing held are dropped rather than stored.
  if (!window_) return;
  pos_.x += dx;
  pos_.y += dy;
  pendingPos_ = true;
  applyIfDue();
}

void WindowMover::resize(double dw, double dh) {
  if (!window_) return;
  // Clamped on every step, so a shrink past the minimum followed by a grow starts again from the
  // minimum. Example: width 200, dw −100 gives 160; then dw +10 gives 170.
  size_.width = std::max(kMinWidth, size_.width + dw);
  size_.height = std::max(kMinHeight, size_.height + dh);
  pendingSize_ = true;
  applyIfDue();
}

void WindowMover::applyIfDue() {
  // `lastApply_` starts at 0, so the first change of a drag is written at once. Example: last
  // write at 10.000, call at 10.010: 0.010 < 1/60, so it stays pending until a later call, `flush`
  // or `end`.
  if (services_.clock.now() - lastApply_ >= kApplyInterval) apply();
}

void WindowMover::flush() {
  apply();
}

void WindowMover::end() {
  apply();
  window_ = {};
}

void WindowMover::apply() {
  if (!window_) return;
  // Stamped even when the write is held back, so that while waiting on full screen the window is
  // polled only at the throttle rate.
  lastApply_ = services_.clock.now();
  // The pending flags stay set, so values held back here are written by the first `apply` after
  // the window is ordinary again.
  if (!leftFullScreen()) return;  // what was asked meanwhile waits for the ordinary frame
  if (pendingPos_) {
    services_.accessibility.setAttribute(window_, ax::kPosition, pos_);
    pendingPos_ = false;
  }
  if (pendingSize_) {
    services_.accessibility.setAttribute(window_, ax::kSize, size_);
    pendingSize_ = false;
  }
}

// --- reading and writing elements ---

std::optional<std::string> WindowMover::role(Accessibility& accessibility,
                                             const AXElement& element) {
  return attributeAs<std::string>(accessibility, element, ax::kRole);
}

std::optional<Point> WindowMover::pointValue(Accessibility& accessibility,
                                             const AXElement& element) {
  return attributeAs<Point>(accessibility, element, ax::kPosition);
}

std::optional<Size> WindowMover::sizeValue(Accessibility& accessibility, const AXElement& element) {
  return attributeAs<Size>(accessibility, element, ax::kSize);
}

void WindowMover::setFrame(Accessibility& accessibility, const AXElement& window, Rect frame) {
  // The position again after the size: an application that keeps its window on screen may have
  // moved it while growing it from the old position.
  accessibility.setAttribute(window, ax::kPosition, frame.origin);
  accessibility.setAttribute(window, ax::kSize, frame.size);
  accessibility.setAttribute(window, ax::kPosition, frame.origin);
}

void WindowMover::postCombination(const Services& services, const std::string& text) {
  // Text that does not parse as a combination posts nothing.
  if (auto combination = Shortcut::parse(text))
    combination->post(services.keyboard, services.clock);
}

double WindowMover::primaryScreenHeight(const Screens& screens) {
  auto all = screens.screens();
  // The first screen in the list is taken as primary.
  return all.empty() ? 0 : all.front().frame.size.height;
}

// --- one-shot commands ---

AXElement WindowMover::windowAtCursor(const Services& services) {
  Accessibility& accessibility = services.accessibility;
  Point pointer =
      accessibilityPoint(services.screens.pointerLocation(), primaryScreenHeight(services.screens));
  AXElement systemWide = accessibility.systemWide();
  // Bounds how long the hit test below can block on an application that does not answer.
  accessibility.setMessagingTimeout(systemWide, kMessagingTimeout);
  AXElement element = accessibility.elementAtPosition(systemWide, static_cast<float>(pointer.x),
                                                      static_cast<float>(pointer.y));
  if (!element) return {};
  // The element under the pointer may be the window itself, may name its window, or may have it
  // among its ancestors. Those three are tried in that order.
  if (role(accessibility, element) == ax::kWindowRole) return element;
  if (AXElement window = elementAttribute(accessibility, element, ax::kWindow)) return window;
  AXElement current = element;
  // Gives up with an empty element when the parent chain ends, or after `kParentWalkLimit` steps
  // without reaching a window.
  for (int step = 0; step < kParentWalkLimit; ++step) {
    AXElement parent = elementAttribute(accessibility, current, ax::kParent);
    if (!parent) return {};
    if (role(accessibility, parent) == ax::kWindowRole) return parent;
    current = parent;
  }
  return {};
}

Rect WindowMover::targetFrame(Rect visible, double primaryHeight, Part part) {
  // Flips the visible frame into accessibility space. Example: primary height 900 and visible
  // {{0,0},{1440,875}} give origin (0, 900−875=25). A half is std::round(w/2) wide, and the right
  // half is placed flush with the right edge. Width 1441 gives 721 wide at x 720.
  Rect frame{{visible.minX(), primaryHeight - visible.maxY()}, visible.size};
  if (part != Part::full) frame.size.width = std::round(visible.size.width / 2);
  if (part == Part::right) frame.origin.x = visible.maxX() - frame.size.width;
  return frame;
}

void WindowMover::maximize(const Services& services, Part part) {
  Accessibility& accessibility = services.accessibility;
  AXElement window = windowAtCursor(services);
  if (!window) return;
  auto position = pointValue(accessibility, window);
  auto size = sizeValue(accessibility, window);
  if (!position || !size) return;

  // Screen frames and the pointer are both toolkit space, so the hit test needs no conversion.
  auto screens = services.screens.screens();
  if (screens.empty()) return;
  Point pointer = services.screens.pointerLocation();
  auto under = std::find_if(screens.begin(), screens.end(),
                            [&](const Screen& screen) { return screen.frame.contains(pointer); });
  // A pointer outside every screen falls back to the main screen. The command does nothing if
  // there is none.
  std::optional<Screen> screen =
      under != screens.end() ? std::optional<Screen>(*under) : services.screens.mainScreen();
  if (!screen) return;

  Rect frame = targetFrame(screen->visibleFrame, screens.front().frame.size.height, part);
  // Only the first maximize saves a frame. A later full, left or right command keeps the original,
  // so restore returns the window to where it was before any of them.
  if (!services.savedFrames.contains(window))
    services.savedFrames.append(window, Rect{*position, *size});
  setFrame(accessibility, window, frame);
}

void WindowMover::unmaximize(const Services& services) {
  AXElement window = windowAtCursor(services);
  if (!window) return;
  // A window with no saved frame is left alone. A restored one loses its entry, so the next
  // maximize saves afresh.
  if (auto saved = services.savedFrames.take(window))
    setFrame(services.accessibility, window, *saved);
}

void WindowMover::minimize(const Services& services) {
  if (AXElement window = windowAtCursor(services))
    services.accessibility.setAttribute(window, ax::kMinimized, true);
}

void WindowMover::toggleFullScreen(const Services& services) {
  AXElement window = windowAtCursor(services);
  if (!window) return;
  // An unreadable state counts as not full screen, so the command then asks for full screen.
  bool isFullScreen =
      attributeAs<bool>(services.accessibility, window, ax::kFullScreen).value_or(false);
  services.accessibility.setAttribute(window, ax::kFullScreen, !isFullScreen);
}

void WindowMover::pressZoom(const Services& services) {
  AXElement window = windowAtCursor(services);
  if (!window) return;
  // A window without a zoom button gets nothing pressed.
  if (AXElement button = elementAttribute(services.accessibility, window, ax::kZoomButton))
    services.accessibility.performAction(button, ax::kPress);
}

void WindowMover::hideApp(const Services& services) {
  AXElement window = windowAtCursor(services);
  if (!window) {
    // Nothing under the pointer (the desktop, say): hide whatever is in front.
    postCombination(services, "cmd+h");
    return;
  }
  // No process id means no application to hide.
  auto pid = services.accessibility.pid(window);
  if (!pid) return;
  if (RunningApp app = services.workspace.runningApplication(*pid)) app->hide();
}

void WindowMover::bringToFront(const Services& services, const AXElement& window) {
  Accessibility& accessibility = services.accessibility;
  // The application is made frontmost and activated before the window is made main and raised.
  // Without a process id, only the window steps happen.
  if (auto pid = accessibility.pid(window)) {
    accessibility.setAttribute(accessibility.application(*pid), ax::kFrontmost, true);
    RunningApp app = services.workspace.runningApplication(*pid);
    if (app && !app->isActive()) app->activate();
  }
  accessibility.setAttribute(window, ax::kMain, true);
  accessibility.performAction(window, ax::kRaise);
}

bool WindowMover::pressDefaultButtonIfDialog(const Services& services) {
  Accessibility& accessibility = services.accessibility;
  RunningApp front = services.workspace.frontmostApplication();
  if (!front) return false;
  AXElement application = accessibility.application(front->processIdentifier());
  accessibility.setMessagingTimeout(application, kMessagingTimeout);
  AXElement focused = elementAttribute(accessibility, application, ax::kFocusedWindow);
  if (!focused) return false;

  // A sheet attached to the focused window wins. Otherwise the focused window itself counts when
  // its subrole marks a dialog or system dialog, or its role is sheet.
  AXElement target;
  auto children = attributeAs<AXElementList>(accessibility, focused, ax::kChildren);
  for (const auto& child : children.value_or(AXElementList{})) {
    if (role(accessibility, child) == ax::kSheetRole) {
      target = child;
      break;
    }
  }
  if (!target) {
    auto subrole = attributeAs<std::string>(accessibility, focused, ax::kSubrole);
    if (subrole == ax::kDialogSubrole || subrole == ax::kSystemDialogSubrole ||
        role(accessibility, focused) == ax::kSheetRole)
      target = focused;
  }
  if (!target) return false;

  // Returns true both when the default button is pressed and when Return is posted in its place.
  if (AXElement button = elementAttribute(accessibility, target, ax::kDefaultButton))
    accessibility.performAction(button, ax::kPress);
  else
    postCombination(services, "return");
  return true;
}

}  // namespace vt
