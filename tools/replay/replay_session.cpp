#include "replay_session.h"

#include <cmath>
#include <filesystem>
#include <ostream>

#include "actions/config.h"
#include "gesture/debug_log.h"
#include "gesture/event_blocker.h"
#include "gesture/gesture_engine.h"
#include "platform/format.h"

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

ReplaySession::ReplaySession(std::ostream& out, const std::optional<std::string>& configFolder)
    : out_(out) {
  if (configFolder) {
    // The program keeps its files in "VelkinTouch" inside the application-support folder; point
    // that name at the folder the user gave.
    std::error_code error;
    std::filesystem::create_directory_symlink(
        std::filesystem::absolute(*configFolder, error),
        joinPath(sim_.files().applicationSupportFolder(), "VelkinTouch"), error);
  }
  logFolder_ = joinPath(sim_.root(), "log");
  sim_.files().createFolder(logFolder_);
  sim_.defaults.setString(DebugLog::kFolderDefault, logFolder_);
  buildDesktop();
  Platform::install(sim_.platform());

  DebugLog::shared().setListener(
      [this](const std::string& message) { out_ << "log " << message << '\n'; });
  sim_.record.setListener([this](const std::string& line) {
    if (auto printed = printable(line)) out_ << *printed << '\n';
  });
  origin_ = sim_.time.now();
}

ReplaySession::~ReplaySession() {
  sim_.record.setListener(nullptr);
  DebugLog::shared().setListener(nullptr);
}

std::optional<std::string> ReplaySession::printable(const std::string& recordLine) {
  const std::string kind = recordLine.substr(0, recordLine.find(' '));
  for (const char* printed : kPrintedKinds)
    if (kind == printed) return recordLine;
  return std::nullopt;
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

void ReplaySession::deliver(const RecordedEvent& event) {
  std::visit(
      Overloaded{
          [&](const PadFrame& frame) { GestureEngine::shared().handle(frame.touches, frame.pad); },
          [&](const KeyPress& press) {
            EventBlocker& blocker = EventBlocker::shared();
            blocker.setLastKeyTime(sim_.time.now());
            if (blocker.windowMode() && press.key == 53) GestureEngine::shared().endWindowMode();
          },
          [&](const PointerMove& move) {
            // Recordings give screen points with the origin at the top left.
            sim_.screens.setPointer({move.position.x, kScreenHeight - move.position.y});
          },
          [&](const Click& click) {
            if (click.button != MouseButton::left) return;
            sim_.screens.setPressedMouseButtons(1);
            sim_.time.advance(1.0 / 60);
            sim_.screens.setPressedMouseButtons(0);
          },
      },
      event);
}

void ReplaySession::run(const std::vector<RecordedEvent>& events) {
  for (const auto& event : events) {
    moveTimeTo(eventTime(event));
    deliver(event);
    sim_.time.runUntilIdle();
  }
  sim_.time.advance(kSettleSeconds);
}

}  // namespace vt
