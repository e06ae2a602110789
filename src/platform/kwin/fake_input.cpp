#include "platform/kwin/fake_input.h"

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
}

FakeInputConnection::~FakeInputConnection() {
  if (fakeInput_ != nullptr) org_kde_kwin_fake_input_destroy(fakeInput_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

}  // namespace vt
