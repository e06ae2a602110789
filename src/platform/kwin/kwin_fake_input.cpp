#include "platform/kwin/kwin_fake_input.h"

#include <wayland-client.h>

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

}  // namespace

KWinFakeInput::KWinFakeInput(std::uint32_t version, const char* reason, const char* needs) {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    failure_ = "no Wayland display";
    return;
  }
  Found found;
  wl_registry* registry = wl_display_get_registry(display_);
  wl_registry_add_listener(registry, &kRegistryListener, &found);
  wl_display_roundtrip(display_);
  if (found.name != 0 && found.version >= version) {
    fakeInput_ = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, found.name, &org_kde_kwin_fake_input_interface, version));
  }
  // Globals announced later are no concern of this connection.
  wl_registry_destroy(registry);
  if (fakeInput_ == nullptr) {
    failure_ = found.name == 0 ? "KWin offers no fake input to this program (its desktop entry "
                                 "must list org_kde_kwin_fake_input)"
                               : std::string("KWin's fake input cannot ") + needs + " (version " +
                                     std::to_string(found.version) + ")";
    return;
  }
  org_kde_kwin_fake_input_authenticate(fakeInput_, "VelkinTouch", reason);
  wl_display_roundtrip(display_);
  // Whatever the compositor still sends is read as it comes, so its messages never pile up.
  reader_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  QObject::connect(reader_.get(), &QSocketNotifier::activated, [this] {
    if (wl_display_dispatch(display_) < 0) reader_->setEnabled(false);
  });
}

KWinFakeInput::~KWinFakeInput() {
  reader_.reset();
  if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (display_ != nullptr) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

void KWinFakeInput::flush() {
  if (display_ != nullptr) wl_display_flush(display_);
}

}  // namespace vt
