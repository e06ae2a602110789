/*
 * Simulated stroke and badge panels write what they are told into a state object shared with
 * SimPanels, and add a record line for each effect a user would see. Each make call creates the
 * state, keeps it in SimPanels' list and hands it to a new panel. The panel's destructor only
 * marks that state released, so the state outlives the panel. SimPointer counts cursor hides and
 * shows.
 */
#include "platform/sim/sim_panels.h"

#include "platform/format.h"

namespace vt {
namespace {

const char* imageName(BadgePanel::Image image) {
  // Every image other than resize is named move.
  return image == BadgePanel::Image::resize ? "resize" : "move";
}

class SimStrokePanel : public StrokePanel {
 public:
  SimStrokePanel(SimRecord& record, std::shared_ptr<SimStrokePanelState> state)
      : record_(record), state_(std::move(state)) {}
  // Only marks the shared state; SimPanels still holds it, so a test can inspect a dropped panel.
  ~SimStrokePanel() override { state_->released = true; }
  SimStrokePanel(const SimStrokePanel&) = delete;
  SimStrokePanel& operator=(const SimStrokePanel&) = delete;

  void layout(const StrokePanelLayout& layout) override {
    state_->layout = layout;
    ++state_->layouts;
  }
  void setFrame(Rect frame) override { state_->frame = frame; }
  void setOrigin(Point origin) override { state_->frame.origin = origin; }
  void setOpacity(double opacity) override { state_->opacity = opacity; }
  // Records a show on every call, even when already visible, while orderOut below records a hide
  // only if the panel was visible.
  void orderFrontRegardless() override {
    state_->visible = true;
    record_.add("overlay show");
  }
  void orderOut() override {
    if (!state_->visible) return;
    state_->visible = false;
    record_.add("overlay hide");
  }
  bool isVisible() const override { return state_->visible; }
  // True only when ordered in and not hidden from the window server by the test.
  bool isOnScreen() const override { return state_->visible && state_->onScreen; }
  bool isOnActiveSpace() const override { return state_->onActiveSpace; }
  void setStrokePath(const PanelPath& path) override {
    state_->path = path;
    record_.add(formatted("overlay path %zu", path.size()));
  }
  void setLabelText(const std::string& text) override {
    // Unchanged text records nothing; an empty text records the bare line "overlay label".
    if (text == state_->labelText) return;
    state_->labelText = text;
    record_.add(text.empty() ? "overlay label" : "overlay label " + text);
  }
  void setLabelColour(PanelColour colour) override { state_->labelColour = colour; }

 private:
  SimRecord& record_;
  std::shared_ptr<SimStrokePanelState> state_;
};

class SimBadgePanel : public BadgePanel {
 public:
  SimBadgePanel(SimRecord& record, std::shared_ptr<SimBadgePanelState> state)
      : record_(record), state_(std::move(state)) {}
  ~SimBadgePanel() override { state_->released = true; }
  SimBadgePanel(const SimBadgePanel&) = delete;
  SimBadgePanel& operator=(const SimBadgePanel&) = delete;

  void setImage(Image image) override {
    state_->image = image;
    state_->imagesSet.push_back(image);
  }
  void setOrigin(Point origin) override {
    // A move is recorded only for a visible badge whose origin changes. For example, a badge shown
    // at 485 285 and then moved to 490 285 records "badge move 490 285". Moves of a hidden badge
    // are stored silently and show up in the next "badge show".
    if (state_->visible && origin != state_->origin) {
      record_.add(formatted("badge move %g %g", origin.x, origin.y));
    }
    state_->origin = origin;
  }
  void orderFrontRegardless() override {
    state_->visible = true;
    record_.add(formatted("badge show %s %g %g", imageName(state_->image), state_->origin.x,
                          state_->origin.y));
  }
  void orderOut() override {
    if (!state_->visible) return;
    state_->visible = false;
    record_.add("badge hide");
  }
  bool isVisible() const override { return state_->visible; }

 private:
  SimRecord& record_;
  std::shared_ptr<SimBadgePanelState> state_;
};

}  // namespace

std::unique_ptr<StrokePanel> SimPanels::makeStrokePanel() {
  auto state = std::make_shared<SimStrokePanelState>();
  // Numbers run 1, 2, 3 in creation order, and onScreen is fixed at creation from
  // setNewStrokePanelsOnScreen.
  state->number = static_cast<int>(strokePanels_.size()) + 1;
  state->onScreen = newOnScreen_;
  strokePanels_.push_back(state);
  return std::make_unique<SimStrokePanel>(record_, std::move(state));
}

std::unique_ptr<BadgePanel> SimPanels::makeBadgePanel() {
  auto state = std::make_shared<SimBadgePanelState>();
  badges_.push_back(state);
  return std::make_unique<SimBadgePanel>(record_, std::move(state));
}

void SimPointer::hideCursor() {
  ++hides_;
  record_.add("pointer hide");
}

void SimPointer::showCursor() {
  ++shows_;
  record_.add("pointer show");
}

}  // namespace vt
