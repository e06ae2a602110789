#pragma once

#include <memory>

#include "platform/panels.h"

namespace vt {

// Panels for the replay, which prints none of what the overlay and the badge show: they keep
// only what the program asks of them back (whether a panel is up), so a replay spends nothing
// on describing a drawing nobody sees. A panel that is up counts as seen, on the active space.
class QuietPanels : public Panels {
 public:
  std::unique_ptr<StrokePanel> makeStrokePanel() override;
  std::unique_ptr<BadgePanel> makeBadgePanel() override;
};

}  // namespace vt
