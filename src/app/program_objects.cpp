// The running program's gesture engine, wired to the program-wide services. Tests build their own
// engines; only the program (and the replay tool, which is one run of the program on the
// simulated desktop) reach this one.

#include "actions/action_runner.h"
#include "actions/config.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/platform.h"
#include "recognition/template_store.h"
#include "window/window_cursor.h"
#include "window/window_mover.h"

namespace vt {

GestureEngine& GestureEngine::shared() {
  static GestureEngine* instance = [] {
    Platform& platform = Platform::current();
    // The engine owns the one mover that drags windows; it lives as long as the engine.
    static WindowMover* mover = new WindowMover(WindowMover::Services::shared());
    return new GestureEngine(GestureEngine::Services{
        *platform.clock, *platform.mainQueue, *platform.screens, Config::shared(),
        EventBlocker::shared(), Overlay::shared(), WindowCursor::shared(), *mover,
        DebugLog::shared(), LiveState::shared(), SettingsVisibility::shared(),
        TemplateStore::shared(), ActionRunner::shared()});
  }();
  // A click or Escape seen by the event tap ends window mode (posted to the main queue).
  static const bool wired = [] {
    EventBlocker::shared().setOnEndWindowMode([] { GestureEngine::shared().endWindowMode(); });
    return true;
  }();
  (void)wired;
  return *instance;
}

}  // namespace vt
