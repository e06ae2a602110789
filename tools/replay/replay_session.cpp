#include "replay_session.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "actions/app_launcher.h"
#include "actions/config.h"
#include "actions/key_profile.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "gesture/live_state.h"
#include "overlay/overlay.h"
#include "platform/format.h"
#include "update/updater.h"
#include "window/window_cursor.h"

namespace vt {
namespace {

constexpr const char* kPrintedKinds[] = {"key",  "key-pid", "window", "run",
                                         "open", "media",   "dock"};

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

ReplaySession::ReplaySession(std::ostream& out, const std::optional<std::string>& configFolder,
                             ReplayDesktop desktop)
    : out_(out) {
  if (configFolder) {
    // The program keeps its files in "VelkinTouch" inside the application-support folder; point
    // that name at the folder the user gave.
    std::error_code error;
    std::filesystem::create_directory_symlink(
        std::filesystem::absolute(*configFolder, error),
        joinPath(sim_.files().applicationSupportFolder(), "VelkinTouch"), error);
  }
  // The diagnostic lines are printed as they come (below); no log file is written beside them,
  // which would cost a file opened and a time stamp formatted for every line.
  buildDesktop();
  Platform platform = sim_.platform();
  platform.panels = &panels_;
  if (desktop == ReplayDesktop::linuxDesktop) {
    linux_ = std::make_unique<SimLinuxDesktop>(sim_, notifications_);
    platform.launching = &linux_->launching();
    platform.keys = &KeyProfile::linuxDesktop();
  } else {
    // The simulated desktop is the macOS one: its open command, its folders and its keys.
    const char* home = std::getenv("HOME");
    launching_ = std::make_unique<OpenCommandLaunching>(
        sim_.files(), sim_.processes, AppLauncher::Locations::standard(home ? home : ""));
    platform.launching = launching_.get();
    platform.keys = &KeyProfile::macOS();
  }
  Platform::install(platform);

  DebugLog::shared().setListener(
      [this](const std::string& message) { out_ << "log " << message << '\n'; });
  sim_.record.setListener([this](const std::string& line) {
    if (printed(line)) out_ << line << '\n';
  });
  origin_ = sim_.time.now();

  // The program starts as it does on a desktop: status menu, trackpad, panels, event tap.
  app_ = std::make_unique<AppDelegate>(
      AppDelegate::Services{*platform.mainQueue, Config::shared(), GestureEngine::shared(),
                            touchSource_, EventBlocker::shared(), Overlay::shared(),
                            WindowCursor::shared(), *platform.accessibility, Updater::shared(),
                            *platform.application, notifications_, settingsWindow_,
                            SettingsVisibility::shared(), DebugLog::shared()},
      std::vector<std::string>{"velkintouch-replay"});
  app_->applicationDidFinishLaunching();
  sim_.time.runUntilIdle();
}

ReplaySession::~ReplaySession() {
  GestureEngine::shared().setTrace(nullptr);
  app_.reset();
  sim_.record.setListener(nullptr);
  DebugLog::shared().setListener(nullptr);
}

bool ReplaySession::printed(std::string_view recordLine) {
  const std::string_view kind = recordLine.substr(0, recordLine.find(' '));
  for (const char* printed : kPrintedKinds)
    if (kind == printed) return true;
  return false;
}

void ReplaySession::buildDesktop() {
  const Rect frame{{0, 0}, {kScreenWidth, kScreenHeight}};
  const Rect visible{{0, 0}, {kScreenWidth, kScreenHeight - kMenuBarHeight}};
  sim_.screens.setScreens({Screen{frame, visible}});
  sim_.workspace.addApplication(kTestPid, "com.example.test", "Test");
  sim_.workspace.setFrontmost(kTestPid);
  sim_.accessibility.addWindow(kTestPid, kTestWindow, "Test window");
  // The pointer rests on the window's centre (toolkit space has y up from the bottom).
  sim_.screens.setPointer({kTestWindow.midX(), kScreenHeight - kTestWindow.midY()});
}

void ReplaySession::moveTimeTo(double recordingTime) {
  sim_.time.advanceTo(std::max(sim_.time.now(), origin_ + recordingTime));
}

void ReplaySession::deliver(RecordedEvent& event) {
  std::visit(
      Overloaded{
          [&](PadFrame& frame) { touchSource_.deliver(std::move(frame.touches), frame.pad); },
          [&](const KeyDown& press) {
            TapEvent key;
            key.type = TapEventType::keyDown;
            key.keyCode = press.key;
            sim_.eventTap.inject(key);
          },
          [&](const PointerMove& move) {
            // Recordings give screen points with the origin at the top left.
            sim_.screens.setPointer({move.position.x, kScreenHeight - move.position.y});
          },
          [&](const Click& click) {
            TapEvent press;
            switch (click.button) {
              case MouseButton::left:
                press.type = TapEventType::leftMouseDown;
                break;
              case MouseButton::right:
                press.type = TapEventType::rightMouseDown;
                break;
              case MouseButton::middle:
                return;  // not an event the program listens to
            }
            // The button stays down for one poll of the pointer, as a quick click does.
            const std::uint32_t bit = click.button == MouseButton::left ? 1u : 2u;
            sim_.screens.setPressedMouseButtons(bit);
            sim_.eventTap.inject(press);
            sim_.time.runUntilIdle();
            sim_.time.advance(1.0 / 60);
            sim_.screens.setPressedMouseButtons(0);
          },
      },
      event);
}

void ReplaySession::train(const std::string& letter) {
  GestureEngine::shared().trainingLetter = letter;
}

void ReplaySession::trace() {
  GestureEngine::shared().setTrace(
      [this](const Transition& transition) { out_ << "trace " << describe(transition) << '\n'; });
}

void ReplaySession::run(std::vector<RecordedEvent> events) {
  for (auto& event : events) play(std::move(event));
  finish();
}

void ReplaySession::play(RecordedEvent event) {
  moveTimeTo(eventTime(event));
  deliver(event);
  sim_.time.runUntilIdle();
  // Printed as they came; kept, they would make memory grow with the recording's length.
  sim_.record.clear();
}

void ReplaySession::finish() {
  sim_.time.advance(kSettleSeconds);
}

}  // namespace vt
