#include "overlay/overlay.h"

namespace vt {

Overlay& Overlay::shared() {
  static Overlay* instance = new Overlay();
  return *instance;
}

void Overlay::show(const std::vector<Point>& path, const std::vector<Point>& fingers) {
  lastPath_ = path;
  lastFingers_ = fingers;
  visible_ = true;
  record("show " + std::to_string(path.size()));
}

void Overlay::finish(const std::optional<std::string>& label) {
  // "?" keeps the stroke on screen for a moment; that delayed hide comes with the panel.
  if (label != "?") {
    visible_ = false;
    lastPath_.clear();
  }
  record(label ? "finish " + *label : "finish");
}

}  // namespace vt
