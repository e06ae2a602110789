#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace vt {

// The floating square that draws the stroke while it is drawn and shows "?" for a stroke that
// was not recognised.
//
// This is the interface the gesture engine drives, standing without a panel for now: it keeps
// what it was asked to show and tells a recorder about each call, one line each
// ("show <points>", "finish", "finish <label>"); the simulated desktop's record takes them. The
// panel, the fitting of the stroke and the delayed hide of "?" fill it in later behind the same
// operations.
class Overlay {
 public:
  Overlay() = default;
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  static Overlay& shared();

  // The trackpad size in millimetres, set by the engine on every frame; the drawing does not
  // use it.
  Size padSize{130, 82};

  // Draws the stroke so far (millimetres, y up) and makes the overlay visible. The finger
  // positions are passed along but not drawn.
  void show(const std::vector<Point>& path, const std::vector<Point>& fingers);
  // Ends the display: "?" stays on screen briefly, no label or any other label hides at once.
  void finish(const std::optional<std::string>& label);

  bool isVisible() const { return visible_; }
  const std::vector<Point>& lastPath() const { return lastPath_; }
  const std::vector<Point>& lastFingers() const { return lastFingers_; }

  void setRecorder(std::function<void(const std::string& call)> recorder) {
    recorder_ = std::move(recorder);
  }

 private:
  void record(const std::string& call) {
    if (recorder_) recorder_(call);
  }

  bool visible_ = false;
  std::vector<Point> lastPath_;
  std::vector<Point> lastFingers_;
  std::function<void(const std::string&)> recorder_;
};

}  // namespace vt
