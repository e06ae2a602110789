#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QSocketNotifier;

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace vt {

// A Wayland connection of its own to KWin with its fake-input protocol (org_kde_kwin_fake_input)
// bound, through which input is posted as if from a device (main thread). The compositor's
// events are read as they come on the main thread's event loop, so they never pile up.
//
// KWin offers the protocol only to a client whose program's desktop entry lists
// org_kde_kwin_fake_input in X-KDE-Wayland-Interfaces; without it, the protocol is not there.
class FakeInputConnection {
 public:
  // How long closing waits for KWin to take in what was posted last.
  static constexpr std::chrono::milliseconds kSettleLimit{1000};

  // Connects to the compositor of WAYLAND_DISPLAY and binds the protocol at `version`, which the
  // compositor must offer at least (`needed` names what needs it, for the failure reason); the
  // application and `reason` are what KWin may show the user.
  FakeInputConnection(std::uint32_t version, const std::string& needed, const char* reason);
  // Closes the connection once KWin has read what was posted (within `kSettleLimit`).
  ~FakeInputConnection();
  FakeInputConnection(const FakeInputConnection&) = delete;
  FakeInputConnection& operator=(const FakeInputConnection&) = delete;

  // Null when the protocol is not there; `failureReason` says why.
  org_kde_kwin_fake_input* fakeInput() const { return fakeInput_; }
  wl_display* display() const { return display_; }
  const std::string& failureReason() const { return failure_; }

 private:
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  org_kde_kwin_fake_input* fakeInput_ = nullptr;
  std::string failure_;
  std::unique_ptr<QSocketNotifier> reader_;
};

}  // namespace vt
