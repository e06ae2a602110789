#include "platform/kwin/fake_input.h"

#include <poll.h>

#include <wayland-client.h>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace vt {
namespace {

struct Found {
  std::uint32_t name = 0;
  std::uint32_t version = 0;
};

void global(void* data, wl_registry*, std::uint32_t name, const char* interface,
            std::uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
    *static_cast<Found*>(data) = {name, version};
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener{global, globalRemove};

void synced(void* data, wl_callback*, std::uint32_t) {
  *static_cast<bool*>(data) = true;
}

const wl_callback_listener kSyncListener{synced};

// Waits until the compositor has read every request sent so far, or `limit` has passed. A
// compositor that sees a client hang up drops what it had not read yet, so a key or button
// release sent just before the connection closes could be lost, and the key would stay down for
// the rest of the session.
void settle(wl_display* display, std::chrono::milliseconds limit) {
  bool done = false;
  wl_callback* callback = wl_display_sync(display);
  wl_callback_add_listener(callback, &kSyncListener, &done);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      break;
    }
    if (wl_display_read_events(display) < 0) break;
    wl_display_dispatch_pending(display);
  }
  wl_callback_destroy(callback);
}

}  // namespace

FakeInputConnection::FakeInputConnection(std::uint32_t version, const std::string& needed,
                                         const char* reason) {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    failure_ = "no Wayland display";
    return;
  }
  Found found;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, &found);
  wl_display_roundtrip(display_);
  if (found.name == 0 || found.version < version) {
    failure_ = found.name == 0 ? "KWin offers no fake input to this program (its desktop entry "
                                 "must list org_kde_kwin_fake_input)"
                               : "KWin's fake input cannot " + needed + " (version " +
                                     std::to_string(found.version) + ")";
    return;
  }
  fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry_, found.name, &org_kde_kwin_fake_input_interface, version));
  org_kde_kwin_fake_input_authenticate(fakeInput_, "VelkinTouch", reason);
  wl_display_roundtrip(display_);
  reader_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  QObject::connect(reader_.get(), &QSocketNotifier::activated, [this] {
    if (wl_display_dispatch(display_) < 0) reader_->setEnabled(false);
  });
}

FakeInputConnection::~FakeInputConnection() {
  reader_.reset();
  if (display_ != nullptr && fakeInput_ != nullptr) settle(display_, kSettleLimit);
  if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

}  // namespace vt
