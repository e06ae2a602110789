/*
 * Provides the single shared LiveState and SettingsVisibility, each created on first call and
 * never deleted.
 */
#include "gesture/live_state.h"

namespace vt {

LiveState& LiveState::shared() {
  // Leaked on purpose so it stays valid through static destruction.
  static LiveState* instance = new LiveState();
  return *instance;
}

SettingsVisibility& SettingsVisibility::shared() {
  static SettingsVisibility* instance = new SettingsVisibility();
  return *instance;
}

}  // namespace vt
