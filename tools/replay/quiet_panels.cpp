/*
 * Provides stroke and badge panels for replay that draw nothing: every layout, image, path and
 * label call is ignored. Each panel keeps one flag set by orderFrontRegardless and cleared by
 * orderOut, so visibility queries stay consistent with what the program asked for. The stroke
 * panel counts as on screen exactly when visible and always as on the active space.
 */
#include "quiet_panels.h"

namespace vt {
namespace {

class QuietStrokePanel : public StrokePanel {
 public:
  void layout(const StrokePanelLayout&) override {}
  void setFrame(Rect) override {}
  void setOrigin(Point) override {}
  void setOpacity(double) override {}
  void orderFrontRegardless() override { visible_ = true; }
  void orderOut() override { visible_ = false; }
  bool isVisible() const override { return visible_; }
  bool isOnScreen() const override { return visible_; }
  bool isOnActiveSpace() const override { return true; }
  void setStrokePath(const PanelPath&) override {}
  void setLabelText(const std::string&) override {}
  void setLabelColour(PanelColour) override {}

 private:
  // Starts hidden until orderFrontRegardless is called.
  bool visible_ = false;
};

class QuietBadgePanel : public BadgePanel {
 public:
  void setImage(Image) override {}
  void setOrigin(Point) override {}
  void orderFrontRegardless() override { visible_ = true; }
  void orderOut() override { visible_ = false; }
  bool isVisible() const override { return visible_; }

 private:
  bool visible_ = false;
};

}  // namespace

std::unique_ptr<StrokePanel> QuietPanels::makeStrokePanel() {
  return std::make_unique<QuietStrokePanel>();
}

std::unique_ptr<BadgePanel> QuietPanels::makeBadgePanel() {
  return std::make_unique<QuietBadgePanel>();
}

}  // namespace vt
