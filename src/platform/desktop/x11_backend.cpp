#include "platform/desktop/x11_backend.h"

namespace vt {

std::unique_ptr<X11Backend> X11Backend::open(const Clock& clock, MainQueue& mainQueue) {
  auto connection = X11Connection::open();
  if (!connection) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(connection), clock, mainQueue));
}

X11Backend::X11Backend(std::unique_ptr<X11Connection> connection, const Clock& clock,
                       MainQueue& mainQueue)
    : x11_(std::move(connection)), eventTap_(clock, mainQueue) {
  provide(
      {screens_, keyboard_, accessibility_, windowList_, pointer_, eventTap_, functions_, source_});
}

}  // namespace vt
