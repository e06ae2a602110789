#include "platform/desktop/kwin_backend.h"

#include <cstdio>

namespace vt {
namespace {

// KWin answers within milliseconds; a busy session may take longer to run the script.
constexpr std::chrono::milliseconds kScriptStartWait{5000};

}  // namespace

std::unique_ptr<KWinBackend> KWinBackend::start(const Clock& clock, MainQueue& mainQueue,
                                                std::string stateFile, std::string* failure) {
  auto session = KWinSession::start(kScriptStartWait, failure);
  if (!session) return nullptr;
  return std::unique_ptr<KWinBackend>(
      new KWinBackend(std::move(session), clock, mainQueue, std::move(stateFile)));
}

KWinBackend::KWinBackend(std::unique_ptr<KWinSession> session, const Clock& clock,
                         MainQueue& mainQueue, std::string stateFile)
    : session_(std::move(session)),
      eventTap_(clock, mainQueue, &windowMode_, std::move(stateFile)) {
  provide({screens_, keyboard_, accessibility_, windowList_, windowMode_, eventTap_, functions_,
           applications_});
  if (!keyboard_.isAvailable())
    std::fprintf(stderr,
                 "velkintouch: keys cannot be posted: %s; start the program from its menu entry, "
                 "whose X-KDE-Wayland-Interfaces grants org_kde_kwin_fake_input\n",
                 keyboard_.failureReason().c_str());
}

std::optional<DesktopBackend::Problem> KWinBackend::problem() const {
  if (keyboard_.isAvailable()) return std::nullopt;
  return Problem{kNoFakeInputTitle, kNoFakeInputBody, kNoFakeInputLine};
}

Panels& KWinBackend::panels(Panels& toolkit) {
  if (!panels_) panels_ = std::make_unique<KWinPanels>(toolkit, windowMode_);
  return *panels_;
}

}  // namespace vt
