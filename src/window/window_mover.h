#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/geometry.h"

namespace vt {

class Clock;
class Keyboard;
class Screens;
class Workspace;

// The frame each window had before it was first maximized, for the whole program, so that
// "restore" can undo any number of maximize, left-half and right-half commands in a row. At most
// one entry per window; an entry goes away only when the window is restored.
class SavedFrames {
 public:
  struct Entry {
    AXElement window;
    Rect frame;  // accessibility space
  };

  static SavedFrames& shared();

  const std::vector<Entry>& entries() const { return entries_; }
  bool contains(const AXElement& window) const;
  void append(const AXElement& window, Rect frame) { entries_.push_back({window, frame}); }
  // The saved frame of `window`, searched newest first, removed from the list.
  std::optional<Rect> take(const AXElement& window);
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Grabs the window under the pointer and moves or resizes it during window mode (the instance,
// owned by the gesture engine), and carries out the one-shot window commands of letter actions
// (the static operations).
//
// Windows are addressed in accessibility space (origin top-left of the primary screen, y down);
// the pointer and the screens come in toolkit space (origin bottom-left, y up). The two differ
// by y_acc = H - y_toolkit, with H the height of the primary screen's frame.
class WindowMover {
 public:
  // Which area `maximize` fills.
  enum class Part { full, left, right };

  // What the window commands work with.
  struct Services {
    Accessibility& accessibility;
    Screens& screens;
    Workspace& workspace;
    Keyboard& keyboard;
    Clock& clock;  // the drag throttle; the pauses between posted keys
    SavedFrames& savedFrames;

    // The running program's services.
    static Services shared();
  };

  // Width and height a window is never resized below.
  static constexpr double kMinWidth = 160;
  static constexpr double kMinHeight = 100;
  // At most one geometry write per display frame while dragging.
  static constexpr double kApplyInterval = 1.0 / 60;
  // Longest wait for an application to answer an accessibility question.
  static constexpr float kMessagingTimeout = 0.25f;
  // How many parents are climbed from the element under the pointer to find its window.
  static constexpr int kParentWalkLimit = 30;
  // How long a window seen out of full screen may keep its full-screen frame before that frame is
  // taken as its ordinary one (managers change the state first and the frame after).
  static constexpr double kLeaveFullScreenWait = 1.0;

  explicit WindowMover(Services services);
  virtual ~WindowMover() = default;

  // Grabs the window under the pointer and brings it forward; false (and nothing held) when
  // there is no window or its frame cannot be read. A full-screen window is asked to leave full
  // screen first (false, and nothing held, when it refuses): moving it while it stays full screen
  // would only shift the whole screen's worth of it aside. Until the window manager has given it
  // its ordinary frame back, changes wait, then land on that frame.
  bool begin();
  // Moves or resizes the grabbed window by a delta in accessibility space (y down). Writes at
  // most once per 1/60 s; later changes wait for the next write, `flush` or `end`.
  void move(double dx, double dy);
  void resize(double dw, double dh);
  // Writes any change held back by the throttle.
  void flush();
  // Writes any held-back change and lets the window go.
  void end();
  bool isActive() const { return static_cast<bool>(window_); }

  // The geometry the held window should have (for the engine and tests).
  Point position() const { return pos_; }
  Size size() const { return size_; }

  // --- one-shot commands on the window under the pointer ---

  static AXElement windowAtCursor(const Services& services);
  static void maximize(const Services& services, Part part);
  static void unmaximize(const Services& services);
  static void minimize(const Services& services);
  static void toggleFullScreen(const Services& services);
  static void pressZoom(const Services& services);
  static void hideApp(const Services& services);
  static void bringToFront(const Services& services, const AXElement& window);
  // Presses the default button of the front application's sheet or dialog (or types Return when
  // it has none); false when the front window is neither.
  static bool pressDefaultButtonIfDialog(const Services& services);

  // The primary screen's height (0 without screens), for converting between the two spaces.
  static double primaryScreenHeight(const Screens& screens);
  // A toolkit-space point in accessibility space (the conversion is its own inverse).
  static Point accessibilityPoint(Point toolkitPoint, double primaryHeight) {
    return {toolkitPoint.x, primaryHeight - toolkitPoint.y};
  }
  // The area `maximize` gives a window: the visible frame V of a screen, in accessibility space.
  static Rect targetFrame(Rect visibleFrame, double primaryHeight, Part part);

 private:
  static std::optional<std::string> role(Accessibility& accessibility, const AXElement& element);
  static std::optional<Point> pointValue(Accessibility& accessibility, const AXElement& element);
  static std::optional<Size> sizeValue(Accessibility& accessibility, const AXElement& element);
  static void setFrame(Accessibility& accessibility, const AXElement& window, Rect frame);
  static void postCombination(const Services& services, const std::string& text);
  void applyIfDue();
  void apply();
  bool leftFullScreen();

  Services services_;
  AXElement window_;
  Point pos_;
  Size size_;
  bool pendingPos_ = false;
  bool pendingSize_ = false;
  double lastApply_ = 0;
  // Set from asking a full-screen window to leave until it has its ordinary frame.
  std::optional<Rect> fullScreenFrame_;
  std::optional<double> leftAt_;  // when it was first seen out of full screen in that frame
};

}  // namespace vt
