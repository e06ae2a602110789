#pragma once

#include <memory>

#include "platform/qt/qt_panels.h"

namespace vt {

// Qt's panels, keeping hold of the last ones made so a test can look at their windows.
struct KeptPanels : Panels {
  std::unique_ptr<StrokePanel> makeStrokePanel() override {
    auto panel = std::make_unique<QtStrokePanel>();
    stroke = panel.get();
    return panel;
  }
  std::unique_ptr<BadgePanel> makeBadgePanel() override {
    auto panel = std::make_unique<QtBadgePanel>();
    badge = panel.get();
    return panel;
  }
  QtStrokePanel* stroke = nullptr;
  QtBadgePanel* badge = nullptr;
};

}  // namespace vt
