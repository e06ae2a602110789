#include "actions/config.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "platform/platform.h"
#include "recognition/template_store.h"
#include "settings/settings_view.h"

// Apart from the view, so that only a program that builds the shared engine links it.
namespace vt {

SettingsView::Services SettingsView::Services::shared() {
  Platform& platform = Platform::current();
  return Services{Config::shared(),       LiveState::shared(),     *platform.application,
                  *platform.loginItem,    *platform.keyMonitors,   *platform.choosers,
                  *platform.mainQueue,    *platform.files,         GestureEngine::shared(),
                  EventBlocker::shared(), TemplateStore::shared(), platform.keys,
                  platform.launching};
}

}  // namespace vt
