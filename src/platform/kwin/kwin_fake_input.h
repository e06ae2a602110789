#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct org_kde_kwin_fake_input;

namespace vt {

// A Wayland connection of its own to the compositor of WAYLAND_DISPLAY with KWin's fake-input
// protocol (org_kde_kwin_fake_input) bound, for posting input as the user's devices would. Main
// thread.
//
// KWin offers the protocol only to a program whose desktop entry lists org_kde_kwin_fake_input
// in X-KDE-Wayland-Interfaces; to any other it is not there at all.
class KWinFakeInput {
 public:
  // Binds `version` of the protocol (3 brought absolute motion, 4 keys) when KWin offers at
  // least that; `reason` is what KWin is told the program uses it for, `needs` what the failure
  // says the program could not do with an older one ("post keys").
  KWinFakeInput(std::uint32_t version, const char* reason, const char* needs);
  ~KWinFakeInput();
  KWinFakeInput(const KWinFakeInput&) = delete;
  KWinFakeInput& operator=(const KWinFakeInput&) = delete;

  // The bound protocol; null, with `failureReason` saying why, when there is none.
  org_kde_kwin_fake_input* get() const { return fakeInput_; }
  const std::string& failureReason() const { return failure_; }
  // Sends what was posted now.
  void flush();

 private:
  wl_display* display_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
  std::unique_ptr<QSocketNotifier> reader_;
  std::string failure_;
};

}  // namespace vt
