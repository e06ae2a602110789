#include "platform/kwin/plasma_overlay.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "plasma-shell-client-protocol.h"

namespace vt {
namespace {

// set_skip_switcher came with version 5; KWin 5.27 offers 8.
constexpr std::uint32_t kWantedVersion = 5;

QPlatformNativeInterface* native() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("wayland")) return nullptr;
  return QGuiApplication::platformNativeInterface();
}

// KWin's plasma shell, bound once on Qt's own connection. Its objects live on a queue of their
// own, so binding never dispatches Qt's events out of turn; the shell sends no events.
class Shell {
 public:
  static Shell& instance() {
    static Shell shell;
    return shell;
  }
  org_kde_plasma_shell* shell() const { return shell_; }
  wl_compositor* compositor() const { return compositor_; }
  std::uint32_t version() const { return version_; }
  wl_display* display() const { return display_; }

 private:
  Shell() {
    QPlatformNativeInterface* interface = native();
    if (!interface) return;
    display_ = static_cast<wl_display*>(interface->nativeResourceForIntegration("wl_display"));
    if (!display_) return;
    queue_ = wl_display_create_queue(display_);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    static const wl_registry_listener listener{
        [](void* data, wl_registry* globals, std::uint32_t name, const char* offered,
           std::uint32_t version) {
          auto* self = static_cast<Shell*>(data);
          if (!self->shell_ && std::strcmp(offered, org_kde_plasma_shell_interface.name) == 0) {
            self->version_ = std::min(version, kWantedVersion);
            self->shell_ = static_cast<org_kde_plasma_shell*>(
                wl_registry_bind(globals, name, &org_kde_plasma_shell_interface, self->version_));
          } else if (!self->compositor_ &&
                     std::strcmp(offered, wl_compositor_interface.name) == 0) {
            self->compositor_ = static_cast<wl_compositor*>(
                wl_registry_bind(globals, name, &wl_compositor_interface, 1));
          }
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip_queue(display_, queue_);
    // The globals stay bound for the program's life; the registry is no longer needed.
    wl_registry_destroy(registry);
    if (!compositor_) shell_ = nullptr;
  }

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  org_kde_plasma_shell* shell_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t version_ = 0;
};

}  // namespace

std::unique_ptr<PlasmaOverlay> PlasmaOverlay::forWindow(QWindow& window) {
  if (!Shell::instance().shell()) return nullptr;
  return std::unique_ptr<PlasmaOverlay>(new PlasmaOverlay(window));
}

PlasmaOverlay::~PlasmaOverlay() {
  release();
}

void PlasmaOverlay::shown(QPoint topLeft) {
  QPlatformNativeInterface* interface = native();
  if (!interface) return;
  auto* surface = static_cast<wl_surface*>(interface->nativeResourceForWindow("surface", &window_));
  if (!surface) return;
  if (surface != surface_) {
    release();
    const Shell& shell = Shell::instance();
    surface_ = surface;
    plasma_ = org_kde_plasma_shell_get_surface(shell.shell(), surface);
    // KWin stacks on-screen displays above full-screen windows and never focuses them;
    // notifications it keeps below a full-screen window.
    org_kde_plasma_surface_set_role(plasma_, ORG_KDE_PLASMA_SURFACE_ROLE_ONSCREENDISPLAY);
    if (shell.version() >= ORG_KDE_PLASMA_SURFACE_SET_SKIP_TASKBAR_SINCE_VERSION)
      org_kde_plasma_surface_set_skip_taskbar(plasma_, 1);
    if (shell.version() >= ORG_KDE_PLASMA_SURFACE_SET_SKIP_SWITCHER_SINCE_VERSION)
      org_kde_plasma_surface_set_skip_switcher(plasma_, 1);
    // Clicks go through to the window below: an empty input region. Qt 6.4 sets none for
    // Qt::WindowTransparentForInput on Wayland, and the default region is the whole surface.
    // It takes effect with Qt's next commit, the window's first frame.
    wl_region* nothing = wl_compositor_create_region(shell.compositor());
    wl_surface_set_input_region(surface, nothing);
    wl_region_destroy(nothing);
  }
  moveTo(topLeft);
}

void PlasmaOverlay::hiding() {
  release();
}

void PlasmaOverlay::moveTo(QPoint topLeft) {
  if (!plasma_) return;
  org_kde_plasma_surface_set_position(plasma_, topLeft.x(), topLeft.y());
  wl_display_flush(Shell::instance().display());
}

void PlasmaOverlay::release() {
  if (plasma_) {
    org_kde_plasma_surface_destroy(plasma_);
    wl_display_flush(Shell::instance().display());
  }
  plasma_ = nullptr;
  surface_ = nullptr;
}

}  // namespace vt
