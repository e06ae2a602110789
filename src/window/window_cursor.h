#pragma once

#include <functional>
#include <string>

namespace vt {

// The badge that stands in for the pointer while window mode is about to start or is running:
// a four-way arrow for moving, a diagonal arrow for resizing.
//
// This is the interface the gesture engine drives, standing without a panel for now: it keeps
// its state and tells a recorder about each call ("show move", "show resize", "hide"); the
// simulated desktop's record takes them. The badge panel and the pointer hiding fill it in later
// behind the same operations.
class WindowCursor {
 public:
  WindowCursor() = default;
  WindowCursor(const WindowCursor&) = delete;
  WindowCursor& operator=(const WindowCursor&) = delete;

  static WindowCursor& shared();

  // Shows the resize badge (true) or the move badge (false) at the pointer. Showing again only
  // switches the badge.
  void show(bool resize);
  // Moves the badge along with the pointer.
  void update() {}
  // Removes the badge and gives the pointer back.
  void hide();

  bool isShown() const { return shown_; }
  bool isResize() const { return resize_; }

  void setRecorder(std::function<void(const std::string& call)> recorder) {
    recorder_ = std::move(recorder);
  }

 private:
  void record(const std::string& call) {
    if (recorder_) recorder_(call);
  }

  bool shown_ = false;
  bool resize_ = false;
  std::function<void(const std::string&)> recorder_;
};

}  // namespace vt
